// The picture shaders and aspect ratios, numbered as the settings file numbers them.
#pragma once

enum shader_number : int
{
	SHADER_SHARP,
	SHADER_SMOOTH,
	SHADER_SCANLINES,
	SHADER_CRT,
	SHADER_CURVED_CRT,
	SHADER_COUNT
};

enum aspect_number : int
{
	ASPECT_4_3,
	ASPECT_16_9,
	ASPECT_16_10,
	ASPECT_FILL,
	ASPECT_COUNT
};
