.s
.a 0
.c
;; (fun.0.0 (st.0 lit.1 ))
:F8
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r29
add r30 r30 #3
ld r1 #1
st G0 r1
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-2 r30
ld r2 @-1 r30
sub r30 r30 #3
jr r29

.e
