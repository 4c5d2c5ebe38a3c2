// The draws for 7-bit source pixels.
#include "vizudide_video_draw.h"

VIZUDIDE_VIDEO_DRAW_DEPTH(7)
