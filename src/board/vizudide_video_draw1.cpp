// The draws for 1-bit source pixels.
#include "vizudide_video_draw.h"

VIZUDIDE_VIDEO_DRAW_DEPTH(1)
