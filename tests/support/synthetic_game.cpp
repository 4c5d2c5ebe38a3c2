// The synthetic game's ROM images. (Programs to come: the images hold erased ROM for now.)
#include "support/synthetic_game.h"

tunit_roms synthetic_tunit_roms(tunit_game game)
{
	tunit_roms r;
	r.program.assign(0x100000, 0xFF);
	r.gfx.assign(0xC00000, 0x00);
	if (game == tunit_game::zv)
	{
		r.snd_u3.assign(0x40000, 0xFF);
		r.snd_u12.assign(0x80000, 0xFF);
		r.snd_u13.assign(0x80000, 0xFF);
	}
	else
		r.dcs.assign(6 * 0x100000, 0x00FF);
	return r;
}

wunit_roms synthetic_wunit_roms(wunit_game)
{
	wunit_roms r;
	r.program.assign(0x100000, 0xFF);
	r.gfx.assign(0x2000000, 0x00);
	r.dcs.assign(4 * 0x100000, 0x00FF);
	return r;
}
