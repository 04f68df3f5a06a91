.s
F10_1 100
.a 0
.c
;; (fun.1.1 (+ get.1 lit.1 ))
:F10
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r3
st @+4 r30 r29
add r30 r30 #4
ld r1 F10_1
add r2 r1 #1
mov r31 r2 r0
ld r29 @-0 r30
ld r1 @-3 r30
ld r2 @-2 r30
ld r3 @-1 r30
sub r30 r30 #4
jr r29

;; (fun.0.0 (sys (call.10 lit.41 )))
:F22
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r29
add r30 r30 #3
ld r1 #41
st F10_1 r1
jal r29 F10
trap print r31
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-2 r30
ld r2 @-1 r30
sub r30 r30 #3
jr r29

.e
