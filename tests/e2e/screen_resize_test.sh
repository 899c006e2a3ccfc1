#!/bin/sh
# A window smaller than the text screen shows the part of it around the
# highlight; one too small for that shows a notice; large enough again, the
# whole page comes back, glyphs and colours.
# Usage: sh screen_resize_test.sh <build>/bin
. "$(dirname "$0")/lib.sh"
setup "$1" screen_resize

start_program "'$BIN/screen_demo'"
assert_screen "the demo page" <<'EOF'
▒▒ C:\DEMO
 ░░░ A                                   FILE18.TXT    18378  12.03.95  08:18
 ▒▒▒ C                                   FILE19.TXT    19399  12.03.95  08:19
 ► \                                     FILE20.TXT    20420  12.03.95  08:20
 ◄ ..                                    FILE21.TXT    21441  12.03.95  08:21
 DOCS        ♦<dir>   01.02.95  10:30    FILE22.TXT    22462  12.03.95  08:22
 MAIL        ♦<dir>   28.02.95  23:59    FILE23.TXT    23483  12.03.95  08:23
 FILE01.TXT     1021  12.03.95  08:01    FILE24.TXT    24504  12.03.95  08:24
 FILE02.TXT     2042  12.03.95  08:02    FILE25.TXT    25525  12.03.95  08:25
 FILE03.TXT     3063  12.03.95  08:03    FILE26.TXT    26546  12.03.95  08:26
 FILE04.TXT     4084  12.03.95  08:04    FILE27.TXT    27567  12.03.95  08:27
 FILE05.TXT     5105  12.03.95  08:05    FILE28.TXT    28588  12.03.95  08:28
 FILE06.TXT     6126  12.03.95  08:06    FILE29.TXT    29609  12.03.95  08:29
 FILE07.TXT     7147  12.03.95  08:07    FILE30.TXT    30630  12.03.95  08:30
 FILE08.TXT     8168  12.03.95  08:08    FILE31.TXT    31651  12.03.95  08:31
 FILE09.TXT     9189  12.03.95  08:09    FILE32.TXT    32672  12.03.95  08:32
 FILE10.TXT    10210  12.03.95  08:10    FILE33.TXT    33693  12.03.95  08:33
 FILE11.TXT    11231  12.03.95  08:11    FILE34.TXT    34714  12.03.95  08:34
 FILE12.TXT    12252  12.03.95  08:12    FILE35.TXT    35735  12.03.95  08:35
 FILE13.TXT    13273  12.03.95  08:13    FILE36.TXT    36756  12.03.95  08:36
 FILE14.TXT    14294  12.03.95  08:14    FILE37.TXT    37777  12.03.95  08:37
 FILE15.TXT    15315  12.03.95  08:15    FILE38.TXT    38798  12.03.95  08:38
 FILE16.TXT    16336  12.03.95  08:16    FILE39.TXT    39819  12.03.95  08:39
 FILE17.TXT    17357  12.03.95  08:17    FILE40.TXT    40840  12.03.95  08:40
 Esc=Exit │ Select a file and press ◄┘
EOF
colours >"$WORK/page.before"
# A smaller window shows as much as it can, from the top left corner, where
# the highlight (on "◄ ..") is.
T resize-window -t t -x 60 -y 20
E2E_ROWS=20 assert_screen "the page in a 60 x 20 window" <<'EOF'
▒▒ C:\DEMO
 ░░░ A                                   FILE18.TXT    18378
 ▒▒▒ C                                   FILE19.TXT    19399
 ► \                                     FILE20.TXT    20420
 ◄ ..                                    FILE21.TXT    21441
 DOCS        ♦<dir>   01.02.95  10:30    FILE22.TXT    22462
 MAIL        ♦<dir>   28.02.95  23:59    FILE23.TXT    23483
 FILE01.TXT     1021  12.03.95  08:01    FILE24.TXT    24504
 FILE02.TXT     2042  12.03.95  08:02    FILE25.TXT    25525
 FILE03.TXT     3063  12.03.95  08:03    FILE26.TXT    26546
 FILE04.TXT     4084  12.03.95  08:04    FILE27.TXT    27567
 FILE05.TXT     5105  12.03.95  08:05    FILE28.TXT    28588
 FILE06.TXT     6126  12.03.95  08:06    FILE29.TXT    29609
 FILE07.TXT     7147  12.03.95  08:07    FILE30.TXT    30630
 FILE08.TXT     8168  12.03.95  08:08    FILE31.TXT    31651
 FILE09.TXT     9189  12.03.95  08:09    FILE32.TXT    32672
 FILE10.TXT    10210  12.03.95  08:10    FILE33.TXT    33693
 FILE11.TXT    11231  12.03.95  08:11    FILE34.TXT    34714
 FILE12.TXT    12252  12.03.95  08:12    FILE35.TXT    35735
 FILE13.TXT    13273  12.03.95  08:13    FILE36.TXT    36756
EOF
T resize-window -t t -x 19 -y 4
wait_for "20 x 5 or press Esc"
T resize-window -t t -x 80 -y 25
assert_same_colours "$WORK/page.before" "the page was not redrawn in full after the resize"
echo "screen_resize: passed"
