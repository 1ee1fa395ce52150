#ifndef PELUNE_VIDEO_C2DDRIVER_H
#define PELUNE_VIDEO_C2DDRIVER_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/Types.h"
#include "core/position2d.h"
#include "core/rect.h"

namespace pelune
{
namespace video
{

class IVideoDriver;
class ITexture;
class CMaterial;

//! Screen-space drawing over the driver's 2D primitives. Keeps three shared materials
//! (plain, alpha-textured, textured) and makes the right one current before a draw.
//! The static forms reach the instance the driver's device holds.
class C2DDriver : public IReferenceCounted
{
public:
	typedef boost::intrusive_ptr<ITexture> TexturePtr;
	typedef boost::intrusive_ptr<CMaterial> MaterialPtr;

	explicit C2DDriver(IVideoDriver* driver);
	~C2DDriver() override;

	C2DDriver(const C2DDriver&) = delete;
	C2DDriver& operator=(const C2DDriver&) = delete;

	IVideoDriver* getVideoDriver() const { return Driver; }

	void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end, SColor color);
	//! colors: upper left, lower left, lower right, upper right (or null).
	void draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
						 const SColor* colors, const core::rect<s32>* clip);
	//! first on the upper-left corner, second lower-left, third upper-right, fourth lower-right.
	void draw2DRectangle(const core::rect<s32>& destination, SColor first, SColor second, SColor third,
						 SColor fourth, const core::rect<s32>* clip = 0);
	void draw2DRectangle(SColor color, const core::rect<s32>& destination, const core::rect<s32>* clip = 0);
	//! Null colors mean white four times.
	void draw2DImage(const TexturePtr& texture, const core::rect<s32>& destination,
					 const core::rect<s32>& source, const core::rect<s32>* clip = 0,
					 const SColor* colors = 0, bool useAlpha = false);
	//! Unscaled: the destination has the source's size.
	void draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position,
					 const core::rect<s32>& source, const core::rect<s32>* clip = 0,
					 SColor color = SColor(255, 255, 255, 255), bool useAlpha = false);
	//! A run of source rects, left to right, each followed by kerningWidth pixels.
	void draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position,
					 const std::vector<core::rect<s32> >& sourceRects, const std::vector<s32>& indices,
					 s32 kerningWidth = 0, const core::rect<s32>* clip = 0,
					 SColor color = SColor(255, 255, 255, 255), bool useAlpha = false);
	//! The whole texture, white, no clip, no alpha.
	void draw2DImage(const TexturePtr& texture, const core::position2d<s32>& position);
	//! count lines round the centre with the current material.
	void draw2DPolygon(const core::position2d<s32>& center, f32 radius, SColor color, s32 count);

	//! The material for a texture (the plain one for null); the texture is put into it.
	MaterialPtr get2DMaterial(const TexturePtr& texture, bool useAlpha);
	//! get2DMaterial, then made the driver's current material.
	MaterialPtr set2DTexture(const TexturePtr& texture, bool useAlpha);
	//! Flushes the driver, then lets go of the textures the materials hold.
	void freeTextures();
	void init();

	// Static forms: the first two call the driver; the others the device's 2D driver.
	static void draw2DLine(IVideoDriver* driver, const core::position2d<s32>& start,
						   const core::position2d<s32>& end, SColor color);
	static void draw2DRectangle(IVideoDriver* driver, const core::rect<s32>& destination,
								const core::rect<s32>& source, const SColor* colors,
								const core::rect<s32>* clip);
	static void draw2DRectangle(IVideoDriver* driver, const core::rect<s32>& destination, SColor first,
								SColor second, SColor third, SColor fourth, const core::rect<s32>* clip = 0);
	static void draw2DRectangle(IVideoDriver* driver, SColor color, const core::rect<s32>& destination,
								const core::rect<s32>* clip = 0);
	static void draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::rect<s32>& destination, const core::rect<s32>& source,
							const core::rect<s32>* clip = 0, const SColor* colors = 0, bool useAlpha = false);
	static void draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::position2d<s32>& position, const core::rect<s32>& source,
							const core::rect<s32>* clip = 0, SColor color = SColor(255, 255, 255, 255),
							bool useAlpha = false);
	static void draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::position2d<s32>& position,
							const std::vector<core::rect<s32> >& sourceRects, const std::vector<s32>& indices,
							s32 kerningWidth = 0, const core::rect<s32>* clip = 0,
							SColor color = SColor(255, 255, 255, 255), bool useAlpha = false);
	static void draw2DImage(IVideoDriver* driver, const TexturePtr& texture,
							const core::position2d<s32>& position);
	static void draw2DPolygon(IVideoDriver* driver, const core::position2d<s32>& center, f32 radius,
							  SColor color, s32 count);
	static MaterialPtr get2DMaterial(IVideoDriver* driver, const TexturePtr& texture, bool useAlpha);
	static MaterialPtr set2DTexture(IVideoDriver* driver, const TexturePtr& texture, bool useAlpha);
	static void freeTextures(IVideoDriver* driver);

	//! The 2D driver of the driver's device; null when it has none.
	static C2DDriver* get(IVideoDriver* driver);

private:
	void setTexture(CMaterial* material, u16 parameter, const TexturePtr& texture);

	IVideoDriver* Driver;
	MaterialPtr PlainMaterial;
	MaterialPtr AlphaTexturedMaterial;
	u16 AlphaTextureParameter;
	MaterialPtr TexturedMaterial;
	u16 TextureParameter;
	bool Initialised;
};

} // namespace video
} // namespace pelune

#endif
