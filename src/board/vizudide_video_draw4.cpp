// The draws for 4-bit source pixels.
#include "vizudide_video_draw.h"

VIZUDIDE_VIDEO_DRAW_DEPTH(4)
