#ifndef SWFRT_BASE_BITMAP_INFO_H
#define SWFRT_BASE_BITMAP_INFO_H

#include "swfrt/base/ref_counted.h"

namespace pelune
{
namespace video
{
class ITexture;
}
} // namespace pelune

namespace swfrt
{

//! An image the render handler can draw. This base has no pixels and ignores every request;
//! the renderer's bitmaps override what they support.
class bitmap_info : public ref_counted
{
public:
	//! Texture filters, the engine's filters of the same number.
	enum filter_mode
	{
		FILTER_NEAREST = 0,
		FILTER_LINEAR = 1,
		FILTER_NEAREST_MIPMAP_NEAREST = 2,
		FILTER_LINEAR_MIPMAP_NEAREST = 3,
		FILTER_NEAREST_MIPMAP_LINEAR = 4,
		FILTER_LINEAR_MIPMAP_LINEAR = 5
	};

	~bitmap_info() override;

	//! Makes the texture when there is none.
	virtual void layout() {}
	//! Lets the texture and pixels go for good.
	virtual void unlayout() {}
	virtual void activate() {}
	//! The texture is made for pixel writes.
	virtual void set_writable() {}
	//! Texels to write, null when there is no texture.
	virtual unsigned char* lock() { return nullptr; }
	virtual void unlock() {}
	virtual void set_texture(pelune::video::ITexture*) {}
	virtual int get_width() const { return 0; }
	virtual int get_height() const { return 0; }
	virtual void set_min_filter(filter_mode) {}
	virtual void set_mag_filter(filter_mode) {}
	virtual bool is_layout() const { return false; }
	//! The size of the texture or image behind the bitmap.
	virtual int get_internal_width() const { return get_width(); }
	virtual int get_internal_height() const { return get_height(); }
};

} // namespace swfrt

#endif
