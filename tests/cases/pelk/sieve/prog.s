.s
G1 100
F48_1 101
F48_2 102
F102_1 103
F102_2 104
F102_3 105
F190_1 106
F190_2 107
.a 0
.c
;; (fun.1.2 (do (put.1 lit.2 )(while (< get.1 get.2 )(do (sty.1 get.1 lit.1 )(put.1 (+ get.1 lit.1 ))))))
:F48
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r29
add r30 r30 #5
ld r2 F48_2
ld r3 #2
mov r1 r3 r0
:L1
sub r3 r1 r2
jmp lt L3
ld r3 #0
jmp always L4
:L3
ld r3 #1
:L4
or r3 r3 r0
jmp neq L2
ld r3 #1
ld r4 G1
st +r4 r1 r3
add r3 r1 #1
mov r1 r3 r0
jmp always L1
:L2
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-4 r30
ld r2 @-3 r30
ld r3 @-2 r30
ld r4 @-1 r30
sub r30 r30 #5
jr r29

;; (fun.2.3 (do (put.1 (+ get.3 get.3 ))(while (< get.1 get.2 )(do (sty.1 get.1 lit.0 )(put.1 (+ get.1 get.3 ))))))
:F102
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r5
st @+6 r30 r29
add r30 r30 #6
ld r3 F102_3
ld r2 F102_2
add r4 r3 r3
mov r1 r4 r0
:L5
sub r4 r1 r2
jmp lt L7
ld r4 #0
jmp always L8
:L7
ld r4 #1
:L8
or r4 r4 r0
jmp neq L6
ld r4 #0
ld r5 G1
st +r5 r1 r4
add r4 r1 r3
mov r1 r4 r0
jmp always L5
:L6
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-5 r30
ld r2 @-4 r30
ld r3 @-3 r30
ld r4 @-2 r30
ld r5 @-1 r30
sub r30 r30 #6
jr r29

;; (fun.1.2 (do (call.48 get.2 )(put.1 lit.2 )(while (< get.1 get.2 )(do (if (ldy.1 get.1 )(do (sys get.1 )(sys lit.32 )(call.102 get.1 get.2 ))lit.0 )(put.1 (+ get.1 lit.1 ))))(sys lit.10 )))
:F190
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r4
st @+5 r30 r29
add r30 r30 #5
ld r2 F190_2
st F48_2 r2
jal r29 F48
ld r3 #2
mov r1 r3 r0
:L9
sub r3 r1 r2
jmp lt L11
ld r3 #0
jmp always L12
:L11
ld r3 #1
:L12
or r3 r3 r0
jmp neq L10
ld r3 G1
ld r3 +r3 r1
or r3 r3 r0
jmp neq L13
trap print r1
ld r3 #32
trap printc r3
st F102_3 r1
st F102_2 r2
jal r29 F102
mov r4 r31 r0
jmp always L14
:L13
ld r3 #0
mov r4 r3 r0
:L14
add r3 r1 #1
mov r1 r3 r0
jmp always L9
:L10
ld r3 #10
trap printc r3
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-4 r30
ld r2 @-3 r30
ld r3 @-2 r30
ld r4 @-1 r30
sub r30 r30 #5
jr r29

;; (fun.0.0 (do (st.1 (new lit.100 ))(call.190 lit.100 )))
:F212
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r29
add r30 r30 #3
ld r1 #100
trap new r1
st G1 r1
ld r1 #100
st F190_2 r1
jal r29 F190
mov r31 r31 r0
ld r29 @-0 r30
ld r1 @-2 r30
ld r2 @-1 r30
sub r30 r30 #3
jr r29

.e
