.s
F54_1 100
F54_2 101
F54_3 102
F88_1 103
F144_1 104
.a 0
.c
;; (fun.2.3 (do (put.1 lit.0 )(while (> get.2 lit.0 )(do (put.1 (+ get.1 get.3 ))(put.2 (- get.2 lit.1 ))))get.1 ))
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
ld r4 #0
sub r5 r2 r4
jmp gt L3
ld r5 #0
jmp always L4
:L3
ld r5 #1
:L4
or r5 r5 r0
jmp neq L2
add r4 r1 r3
mov r1 r4 r0
sub r4 r2 #1
mov r2 r4 r0
jmp always L1
:L2
mov r31 r1 r0
ld r29 @-0 r30
ld r1 @-5 r30
ld r2 @-4 r30
ld r3 @-3 r30
ld r4 @-2 r30
ld r5 @-1 r30
sub r30 r30 #6
jr r29

;; (fun.1.1 (if (< get.1 lit.2 )lit.1 (call.54 (call.88 (- get.1 lit.1 ))get.1 )))
:F88
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r29
add r30 r30 #4
ld r1 F88_1
ld r2 #2
sub r3 r1 r2
jmp lt L5
ld r3 #0
jmp always L6
:L5
ld r3 #1
:L6
or r3 r3 r0
jmp neq L7
ld r3 #1
mov r2 r3 r0
jmp always L8
:L7
sub r3 r1 #1
st F88_1 r3
jal r29 F88
st F54_3 r31
st F54_2 r1
jal r29 F54
mov r2 r31 r0
:L8
mov r31 r2 r0
ld r29 @-0 r30
ld r1 @-3 r30
ld r2 @-2 r30
ld r3 @-1 r30
sub r30 r30 #4
jr r29

;; (fun.0.1 (do (put.1 lit.1 )(while (< get.1 lit.11 )(do (sys (call.88 get.1 ))(sys lit.10 )(put.1 (+ get.1 lit.1 ))))))
:F144
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r29
add r30 r30 #4
ld r2 #1
mov r1 r2 r0
:L9
ld r2 #11
sub r3 r1 r2
jmp lt L11
ld r3 #0
jmp always L12
:L11
ld r3 #1
:L12
or r3 r3 r0
jmp neq L10
st F88_1 r1
jal r29 F88
trap print r31
ld r2 #10
trap printc r2
add r2 r1 #1
mov r1 r2 r0
jmp always L9
:L10
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-3 r30
ld r2 @-2 r30
ld r3 @-1 r30
sub r30 r30 #4
jr r29

.e
