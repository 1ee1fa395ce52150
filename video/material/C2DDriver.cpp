/*
 * Draws 2D rectangles, images, lines and polygon outlines through the video driver, with three
 * unlit blended materials to choose from: plain, textured, and textured with texture alpha. The
 * materials are created on the first material request and shared by later draws, with the texture
 * swapped in as a parameter. Image calls funnel into the overload taking a destination rectangle,
 * which selects the material and then draws. The static overloads look up the device's C2DDriver
 * and forward to it, except two that call the given driver directly.
 */
#include "video/material/C2DDriver.h"

#include <cmath>

#include "core/SIDedCollection.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/EMaterialTypes.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

namespace
{

const SColor White(255, 255, 255, 255);

// A null material gives InvalidId16, the same value the constructor stores.
u16 firstTextureParameter(const C2DDriver::MaterialPtr& material)
{
	return material ? material->getMaterialRenderer()->getParameterID(ESPT_TEXTURE, 0) : core::InvalidId16;
}

s32 absDifference(s32 a, s32 b) { return a > b ? a - b : b - a; }

} // namespace

// No material is created here; get2DMaterial() does that through init() when first called.
C2DDriver::C2DDriver(IVideoDriver* driver)
	: Driver(driver), AlphaTextureParameter(core::InvalidId16), TextureParameter(core::InvalidId16), Initialised(false)
{
}

C2DDriver::~C2DDriver()
{
	TexturedMaterial = 0;
	AlphaTexturedMaterial = 0;
	PlainMaterial = 0;
}

void C2DDriver::init()
{
	// Without a driver or manager Initialised stays false, so the next get2DMaterial() tries
	// again.
	CMaterialRendererManager* manager = Driver ? Driver->getMaterialRendererManager() : 0;
	if (!manager)
		return;
	PlainMaterial = manager->createMaterialInstance(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
	AlphaTexturedMaterial =
		manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH);
	// The id comes from this material's own renderer, so it must be used with this material and
	// not with TexturedMaterial.
	AlphaTextureParameter = firstTextureParameter(AlphaTexturedMaterial);
	TexturedMaterial = manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	TextureParameter = firstTextureParameter(TexturedMaterial);
	Initialised = true;
}

void C2DDriver::setTexture(CMaterial* material, u16 parameter, const TexturePtr& texture)
{
	// The material is null until init() has created it, for instance when freeTextures() runs
	// before anything was drawn.
	if (material)
		material->setParameter(parameter, 0, texture);
}

// The result is a shared material, not a fresh one: a second call with the same useAlpha but
// another texture also changes the texture seen through the first result.
C2DDriver::MaterialPtr C2DDriver::get2DMaterial(const TexturePtr& texture, bool useAlpha)
{
	if (!Initialised)
		init();
	// Without a texture useAlpha has no effect, and the textures set on the other two materials
	// stay there.
	if (!texture)
		return PlainMaterial;
	const MaterialPtr& material = useAlpha ? AlphaTexturedMaterial : TexturedMaterial;
	setTexture(material.get(), useAlpha ? AlphaTextureParameter : TextureParameter, texture);
	return material;
}

C2DDriver::MaterialPtr C2DDriver::set2DTexture(const TexturePtr& texture, bool useAlpha)
{
	MaterialPtr material = get2DMaterial(texture, useAlpha);
	// With no material there is no technique to ask for, so 255 is passed instead.
	Driver->setMaterial(material, material ? material->getTechnique() : 255, 0);
	return material;
}

void C2DDriver::freeTextures()
{
	// The flush has to precede the clearing: the materials are shared, so drawing still pending in
	// the driver would otherwise lose its texture.
	if (Driver)
		Driver->flush();
	setTexture(AlphaTexturedMaterial.get(), AlphaTextureParameter, 0);
	setTexture(TexturedMaterial.get(), TextureParameter, 0);
}

void C2DDriver::draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor color)
{
	Driver->draw2DLine(start, end, color);
}

// Selects no material, unlike the overloads that take colours by value; call set2DTexture() first
// when a particular texture is wanted.
void C2DDriver::draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
								const SColor* colors, const core::rect<s32>* clip)
{
	Driver->draw2DRectangle(destination, source, colors, clip);
}

// The colours run down the left side and then down the right: first is upper left, second lower
// left, third upper right and fourth lower right. The array swaps the last two to suit the driver.
void C2DDriver::draw2DRectangle(const core::rect<s32>& destination, SColor first, SColor second, SColor third,
								SColor fourth, const core::rect<s32>* clip)
{
	set2DTexture(0, false);
	// The driver's corner order: upper left, lower left, lower right, upper right.
	const SColor colors[4] = {first, second, fourth, third};
	Driver->draw2DRectangle(destination, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void C2DDriver::draw2DRectangle(SColor color, const core::rect<s32>& destination, const core::rect<s32>* clip)
{
	// A null texture selects the plain material, so the source rectangle passed below can be
	// empty.
	set2DTexture(0, false);
	const SColor colors[4] = {color, color, color, color};
	Driver->draw2DRectangle(destination, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const core::rect<s32>& destination,
							const core::rect<s32>& source, const core::rect<s32>* clip, const SColor* colors,
							bool useAlpha)
{
	set2DTexture(texture, useAlpha);
	const SColor white[4] = {White, White, White, White};
	// Null colors means white at all four corners; a given array must already be in the driver's
	// corner order.
	Driver->draw2DRectangle(destination, source, colors ? colors : white, clip);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position,
							const core::rect<s32>& source, const core::rect<s32>* clip, SColor color,
							bool useAlpha)
{
	// The size is taken from the source without regard to its direction, so a mirrored source
	// still gives an upright destination. Position (10, 20) with source (64, 0) to (32, 16) gives
	// (10, 20) to (42, 36), and the source itself is passed on unchanged.
	const core::rect<s32> destination(
		position.X, position.Y,
		position.X + absDifference(source.LowerRightCorner.X, source.UpperLeftCorner.X),
		position.Y + absDifference(source.LowerRightCorner.Y, source.UpperLeftCorner.Y));
	const SColor colors[4] = {color, color, color, color};
	draw2DImage(texture, destination, source, clip, colors, useAlpha);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position,
							const std::vector<core::rect<s32> >& sourceRects, const std::vector<s32>& indices,
							s32 kerningWidth, const core::rect<s32>* clip, SColor color, bool useAlpha)
{
	// The pen position moves right along one line; Y does not change. From X 100 with kerning 1,
	// rectangles 8 and 6 wide are drawn at 100 and 109, leaving the pen at 116.
	core::position2d<s32> p = position;
	for (s32 index : indices)
	{
		// An index past the rect list draws nothing rather than reading past it.
		if (index < 0 || static_cast<std::size_t>(index) >= sourceRects.size())
			continue;
		const core::rect<s32>& source = sourceRects[static_cast<std::size_t>(index)];
		draw2DImage(texture, p, source, clip, color, useAlpha);
		// Skipped indices do not get here, so they add neither width nor kerning.
		p.X += source.LowerRightCorner.X - source.UpperLeftCorner.X + kerningWidth;
	}
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position)
{
	// Stays empty for a null texture, which makes the destination zero-sized as well.
	core::rect<s32> source(0, 0, 0, 0);
	if (texture)
	{
		source.LowerRightCorner = core::position2d<s32>(static_cast<s32>(texture->getWidth()),
														static_cast<s32>(texture->getHeight()));
	}
	draw2DImage(texture, position, source, 0, White, false);
}

// Draws an outline, not a filled shape, and selects no material. With count 4, radius 10 and
// center (50, 50) the corners are (50, 60), (60, 50), (50, 40) and (40, 50).
void C2DDriver::draw2DPolygon(const core::position2d<s32>& center, f32 radius, SColor color, s32 count)
{
	core::position2d<s32> first(0, 0);
	core::position2d<s32> previous(0, 0);
	for (s32 i = 0; i < count; ++i)
	{
		// The fraction i / count of a full turn, 2 pi; angle 0 lies at center.Y + radius because X
		// uses the sine and Y the cosine.
		const f32 angle = (static_cast<f32>(i) / static_cast<f32>(count)) * 6.2831855f;
		const core::position2d<s32> point(center.X + static_cast<s32>(radius * std::sin(angle)),
										  center.Y + static_cast<s32>(radius * std::cos(angle)));
		// The first corner has no predecessor to connect to, so it is just remembered for the
		// closing edge.
		if (i == 0)
			first = point;
		else
			Driver->draw2DLine(point, previous, color);
		previous = point;
	}
	// Closes the outline: the loop draws count - 1 edges, and this is the last one.
	Driver->draw2DLine(previous, first, color);
}

// A null driver gives null, which the forwarding static overloads rely on to do nothing.
C2DDriver* C2DDriver::get(IVideoDriver* driver)
{
	return driver ? getDevice2DDriver(driver->getDevice()) : 0;
}

void C2DDriver::draw2DLine(IVideoDriver* driver, const core::position2d<s32>& start,
						   const core::position2d<s32>& end, SColor color)
{
	// Goes to the driver without a C2DDriver lookup, so driver must not be null here.
	driver->draw2DLine(start, end, color);
}

void C2DDriver::draw2DRectangle(IVideoDriver* driver, const core::rect<s32>& destination,
								const core::rect<s32>& source, const SColor* colors, const core::rect<s32>* clip)
{
	driver->draw2DRectangle(destination, source, colors, clip);
}

void C2DDriver::draw2DRectangle(IVideoDriver* driver, const core::rect<s32>& destination, SColor first,
								SColor second, SColor third, SColor fourth, const core::rect<s32>* clip)
{
	if (C2DDriver* d = get(driver))
		d->draw2DRectangle(destination, first, second, third, fourth, clip);
}

void C2DDriver::draw2DRectangle(IVideoDriver* driver, SColor color, const core::rect<s32>& destination,
								const core::rect<s32>* clip)
{
	if (C2DDriver* d = get(driver))
		d->draw2DRectangle(color, destination, clip);
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const TexturePtr& texture, const core::rect<s32>& destination,
							const core::rect<s32>& source, const core::rect<s32>* clip, const SColor* colors,
							bool useAlpha)
{
	if (C2DDriver* d = get(driver))
		d->draw2DImage(texture, destination, source, clip, colors, useAlpha);
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::position2d<s32>& position, const core::rect<s32>& source,
							const core::rect<s32>* clip, SColor color, bool useAlpha)
{
	if (C2DDriver* d = get(driver))
		d->draw2DImage(texture, position, source, clip, color, useAlpha);
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::position2d<s32>& position, const std::vector<core::rect<s32> >& sourceRects,
							const std::vector<s32>& indices, s32 kerningWidth, const core::rect<s32>* clip,
							SColor color, bool useAlpha)
{
	if (C2DDriver* d = get(driver))
		d->draw2DImage(texture, position, sourceRects, indices, kerningWidth, clip, color, useAlpha);
}

void C2DDriver::draw2DImage(IVideoDriver* driver, const TexturePtr& texture, const core::position2d<s32>& position)
{
	if (C2DDriver* d = get(driver))
		d->draw2DImage(texture, position);
}

void C2DDriver::draw2DPolygon(IVideoDriver* driver, const core::position2d<s32>& center, f32 radius,
							  SColor color, s32 count)
{
	if (C2DDriver* d = get(driver))
		d->draw2DPolygon(center, radius, color, count);
}

C2DDriver::MaterialPtr C2DDriver::get2DMaterial(IVideoDriver* driver, const TexturePtr& texture, bool useAlpha)
{
	C2DDriver* d = get(driver);
	// A null material tells the caller that no C2DDriver was found.
	return d ? d->get2DMaterial(texture, useAlpha) : MaterialPtr();
}

C2DDriver::MaterialPtr C2DDriver::set2DTexture(IVideoDriver* driver, const TexturePtr& texture, bool useAlpha)
{
	C2DDriver* d = get(driver);
	return d ? d->set2DTexture(texture, useAlpha) : MaterialPtr();
}

void C2DDriver::freeTextures(IVideoDriver* driver)
{
	if (C2DDriver* d = get(driver))
		d->freeTextures();
}

} // namespace video
} // namespace pelune
