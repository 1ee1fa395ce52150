#ifndef SWFRT_RENDER_BITMAP_INFO_OGL_H
#define SWFRT_RENDER_BITMAP_INFO_OGL_H

#include <boost/intrusive_ptr.hpp>

#include "swfrt/base/bitmap_info.h"

namespace pelune
{
namespace video
{
class CImage;
class IRenderTarget;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace pelune

namespace swfrt
{

class image_base;
class image_rgb;
class image_rgba;
class membuf;

//! A Flash bitmap as an engine texture. The pixels wait in an engine image (or an encoded image
//! file) until the bitmap is first needed; layout then creates the texture, registered with the
//! texture manager under a name of its own, and taken out of it again when let go.
class bitmap_info_ogl : public bitmap_info
{
public:
	explicit bitmap_info_ogl(pelune::video::IVideoDriver* driver);
	~bitmap_info_ogl() override;

	//! An "A8" image of width x height; the texels (rows packed) copied in when given.
	static bitmap_info_ogl* create_alpha(pelune::video::IVideoDriver* driver, int width, int height,
		const unsigned char* texels);
	//! An "A8R8G8B8" image, every texel stored as the bytes (255, r, g, b).
	static bitmap_info_ogl* create_rgb(pelune::video::IVideoDriver* driver, const image_rgb* image);
	//! An "A8R8G8B8" image, every texel (r, g, b, a) stored as the bytes (a, r, g, b).
	static bitmap_info_ogl* create_rgba(pelune::video::IVideoDriver* driver, const image_rgba* image);
	//! Holds the texture; it stays registered where it was.
	static bitmap_info_ogl* create_texture(pelune::video::IVideoDriver* driver, pelune::video::ITexture* texture);
	//! Takes the buffer (an encoded image file) over.
	static bitmap_info_ogl* create_native(pelune::video::IVideoDriver* driver, int width, int height, membuf* data);
	//! A texture with a render target on it, registered under a name of its own.
	static bitmap_info_ogl* create_target(pelune::video::IVideoDriver* driver, int width, int height);

	void layout() override;
	void unlayout() override;
	void set_writable() override { m_writable = true; }
	unsigned char* lock() override;
	void unlock() override;
	void set_texture(pelune::video::ITexture* texture) override;
	int get_width() const override { return m_width; }
	int get_height() const override { return m_height; }
	void set_min_filter(filter_mode mode) override;
	void set_mag_filter(filter_mode mode) override;
	bool is_layout() const override { return m_texture != nullptr; }
	int get_internal_width() const override;
	int get_internal_height() const override;

	pelune::video::ITexture* get_texture() const { return m_texture.get(); }
	pelune::video::IRenderTarget* get_render_target() const { return m_render_target.get(); }
	pelune::video::CImage* get_image() const { return m_image.get(); }
	bool is_registered() const { return m_registered; }

	//! Whether drawing with the wrap (-1: any) and smoothing would change the texture's
	//! sampling; smooth uses the bitmap's own filters, otherwise the nearest texel.
	bool sampling_changes(int wrap, bool smooth) const;
	void set_sampling(int wrap, bool smooth);

private:
	//! A bitmap of an RGB (3 channels) or RGBA (4) image.
	static bitmap_info_ogl* create_argb(pelune::video::IVideoDriver* driver, const image_base* image, int channels);
	void release();
	void apply_filters();
	void layout_image(const char* name);
	void layout_native(const char* name);

	pelune::video::IVideoDriver* m_driver;
	bool m_writable;
	bool m_registered;
	boost::intrusive_ptr<pelune::video::ITexture> m_texture;
	boost::intrusive_ptr<pelune::video::IRenderTarget> m_render_target;
	boost::intrusive_ptr<pelune::video::CImage> m_image;
	membuf* m_native;
	int m_width;
	int m_height;
	filter_mode m_min_filter;
	filter_mode m_mag_filter;
};

} // namespace swfrt

#endif
