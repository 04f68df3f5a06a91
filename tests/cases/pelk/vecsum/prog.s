.s
F54_1 100
F54_2 101
F54_3 102
F118_1 103
F118_2 104
F118_3 105
F118_4 106
F160_1 107
.a 0
.c
;; (fun.2.3 (do (put.1 lit.0 )(while (< get.1 get.2 )(do (stx.3 get.1 (+ get.1 lit.1 ))(put.1 (+ get.1 lit.1 ))))))
:F54
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r5
st @+6 r30 r29
add r30 r30 #6
ld r3 F54_3
ld r2 F54_2
ld r4 #0
mov r1 r4 r0
:L1
sub r4 r1 r2
jmp lt L3
ld r4 #0
jmp always L4
:L3
ld r4 #1
:L4
or r4 r4 r0
jmp neq L2
add r4 r1 #1
st +r3 r1 r4
add r4 r1 #1
mov r1 r4 r0
jmp always L1
:L2
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-5 r30
ld r2 @-4 r30
ld r3 @-3 r30
ld r4 @-2 r30
ld r5 @-1 r30
sub r30 r30 #6
jr r29

;; (fun.2.4 (do (put.1 lit.0 )(put.2 lit.0 )(while (< get.2 get.3 )(do (put.1 (+ get.1 (ldx.4 get.2 )))(put.2 (+ get.2 lit.1 ))))get.1 ))
:F118
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r5
st @+6 r30 r6
st @+7 r30 r29
add r30 r30 #7
ld r4 F118_4
ld r3 F118_3
ld r5 #0
mov r1 r5 r0
ld r5 #0
mov r2 r5 r0
:L5
sub r5 r2 r3
jmp lt L7
ld r5 #0
jmp always L8
:L7
ld r5 #1
:L8
or r5 r5 r0
jmp neq L6
ld r6 +r4 r2
add r5 r1 r6
mov r1 r5 r0
add r5 r2 #1
mov r2 r5 r0
jmp always L5
:L6
mov r31 r1 r0
ld r29 @-0 r30
ld r1 @-6 r30
ld r2 @-5 r30
ld r3 @-4 r30
ld r4 @-3 r30
ld r5 @-2 r30
ld r6 @-1 r30
sub r30 r30 #7
jr r29

;; (fun.0.1 (do (put.1 (new lit.10 ))(call.54 get.1 lit.10 )(sys (call.118 get.1 lit.10 ))(sys lit.10 )))
:F160
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r29
add r30 r30 #4
ld r2 #10
trap new r2
mov r1 r2 r0
st F54_3 r1
ld r2 #10
st F54_2 r2
jal r29 F54
st F118_4 r1
ld r2 #10
st F118_3 r2
jal r29 F118
trap print r31
ld r2 #10
trap printc r2
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-3 r30
ld r2 @-2 r30
ld r3 @-1 r30
sub r30 r30 #4
jr r29

.e
