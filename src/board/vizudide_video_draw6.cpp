// The draws for 6-bit source pixels.
#include "vizudide_video_draw.h"

template void vizudide_video_device::fill_draw_tables_for_depth<6>();
