.s
F72_1 100
F72_2 101
F72_3 102
F72_4 103
F134_1 104
.a 0
.c
;; (fun.1.4 (do (put.3 lit.0 )(put.2 lit.1 )(while (> get.4 lit.0 )(do (put.1 (+ get.3 get.2 ))(put.3 get.2 )(put.2 get.1 )(put.4 (- get.4 lit.1 ))))get.3 ))
:F72
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r5
st @+6 r30 r6
st @+7 r30 r29
add r30 r30 #7
ld r4 F72_4
ld r5 #0
mov r3 r5 r0
ld r5 #1
mov r2 r5 r0
:L1
ld r5 #0
sub r6 r4 r5
jmp gt L3
ld r6 #0
jmp always L4
:L3
ld r6 #1
:L4
or r6 r6 r0
jmp neq L2
add r5 r3 r2
mov r1 r5 r0
mov r3 r2 r0
mov r2 r1 r0
sub r5 r4 #1
mov r4 r5 r0
jmp always L1
:L2
mov r31 r3 r0
ld r29 @-0 r30
ld r1 @-6 r30
ld r2 @-5 r30
ld r3 @-4 r30
ld r4 @-3 r30
ld r5 @-2 r30
ld r6 @-1 r30
sub r30 r30 #7
jr r29

;; (fun.0.1 (do (put.1 lit.0 )(while (< get.1 lit.20 )(do (sys (call.72 get.1 ))(sys lit.32 )(put.1 (+ get.1 lit.1 ))))(sys lit.10 )))
:F134
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r29
add r30 r30 #4
ld r2 #0
mov r1 r2 r0
:L5
ld r2 #20
sub r3 r1 r2
jmp lt L7
ld r3 #0
jmp always L8
:L7
ld r3 #1
:L8
or r3 r3 r0
jmp neq L6
st F72_4 r1
jal r29 F72
trap print r31
ld r2 #32
trap printc r2
add r2 r1 #1
mov r1 r2 r0
jmp always L5
:L6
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
