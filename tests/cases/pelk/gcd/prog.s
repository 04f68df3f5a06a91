.s
F62_1 100
F62_2 101
.a 0
.c
;; (fun.2.2 (do (while (= (= get.2 get.1 )lit.0 )(if (> get.2 get.1 )(put.2 (- get.2 get.1 ))(put.1 (- get.1 get.2 ))))get.2 ))
:F62
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r29
add r30 r30 #5
ld r2 F62_2
ld r1 F62_1
:L1
sub r3 r2 r1
jmp eq L3
ld r3 #0
jmp always L4
:L3
ld r3 #1
:L4
ld r4 #0
sub r5 r3 r4
jmp eq L5
ld r5 #0
jmp always L6
:L5
ld r5 #1
:L6
or r5 r5 r0
jmp neq L2
sub r3 r2 r1
jmp gt L7
ld r3 #0
jmp always L8
:L7
ld r3 #1
:L8
or r3 r3 r0
jmp neq L9
sub r3 r2 r1
mov r2 r3 r0
mov r4 r0 r0
jmp always L10
:L9
sub r3 r1 r2
mov r1 r3 r0
mov r4 r0 r0
:L10
jmp always L1
:L2
mov r31 r2 r0
ld r29 @-0 r30
ld r1 @-4 r30
ld r2 @-3 r30
ld r3 @-2 r30
ld r4 @-1 r30
sub r30 r30 #5
jr r29

;; (fun.0.0 (do (sys (call.62 lit.1071 lit.462 ))(sys lit.10 )(sys (call.62 lit.35 lit.64 ))(sys lit.10 )))
:F104
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r29
add r30 r30 #3
ld r1 #1071
st F62_2 r1
ld r1 #462
st F62_1 r1
jal r29 F62
trap print r31
ld r1 #10
trap printc r1
ld r1 #35
st F62_2 r1
ld r1 #64
st F62_1 r1
jal r29 F62
trap print r31
ld r1 #10
trap printc r1
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-2 r30
ld r2 @-1 r30
sub r30 r30 #3
jr r29

.e
