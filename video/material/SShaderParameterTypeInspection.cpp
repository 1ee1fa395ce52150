/*
 * Defines lookup tables whose index is the value type, from which callers read element width,
 * component count, component type and permitted conversions.
 */
#include "video/material/SShaderParameterTypeInspection.h"

namespace pelune
{
namespace video
{

namespace
{
const u8 PointerSlot = static_cast<u8>(sizeof(void*));
}

const u8 SShaderParameterTypeInspection::ValueTypeSize[ESPVT_COUNT] = {
	1, 4, 8, 12, 16, 4, 8, 12, 16, 16, 36,
	PointerSlot, PointerSlot, PointerSlot, PointerSlot, PointerSlot,
	4, 16, PointerSlot};

const u8 SShaderParameterTypeInspection::ValueTypeArraySize[ESPVT_COUNT] = {
	1, 1, 2, 3, 4, 1, 2, 3, 4, 4, 9, 16, 1, 1, 1, 1, 4, 4, 1};

const u32 SShaderParameterTypeInspection::ValueTypeBaseType[ESPVT_COUNT] = {
	0, 1, 1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 12, 13, 14, 15, 0, 5, 18};

// Every mask has its own type's bit; 0x22 (bits 1 and 5) lets int and float convert both ways, and
// 0x30100 links float4, color and colorf.
const u32 SShaderParameterTypeInspection::Convertions[ESPVT_COUNT] = {
	0x1, 0x22, 0x4, 0x8, 0x10, 0x22, 0x40, 0x80, 0x30100, 0x200, 0x400,
	0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x30100, 0x30100, 0x40000};

} // namespace video
} // namespace pelune
