.s
.a 0
.c
;; (fun.0.0 (do (sys lit.104 )(sys lit.101 )(sys lit.108 )(sys lit.108 )(sys lit.111 )(sys lit.10 )))
:F42
st @+1 r30 r1
st @+2 r30 r2
st @+3 r30 r29
add r30 r30 #3
ld r1 #104
trap printc r1
ld r1 #101
trap printc r1
ld r1 #108
trap printc r1
ld r1 #108
trap printc r1
ld r1 #111
trap printc r1
ld r1 #10
trap printc r1
mov r31 r0 r0
ld r29 @-0 r30
ld r1 @-2 r30
ld r2 @-1 r30
sub r30 r30 #3
jr r29

.e
