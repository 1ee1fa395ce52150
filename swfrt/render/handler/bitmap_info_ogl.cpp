/*
 * Holds a bitmap's content as a CPU image, encoded file bytes or a driver texture, and turns the
 * first two into a texture when layout() or lock() is called. That step uploads the source,
 * applies the filters and lets the source go; create_target() instead makes its texture at once.
 * m_registered tells whether this object put the texture into the manager and so has to take it
 * out again in release(). Textures handed in through create_texture() or set_texture() are merely
 * referenced.
 */
#include "swfrt/render/handler/bitmap_info_ogl.h"

#include <cstdio>
#include <cstring>

#include "core/io/IReadFile.h"
#include "swfrt/base/allocator.h"
#include "swfrt/base/image_rgb.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/membuf.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"
#include "video/texture/PixelFormat.h"

namespace swfrt
{

using namespace pelune;

namespace
{

// The driver features that tell that textures can be laid out for pixel writes.
const u32 bitmap_ogl_uniform_pitch_features[] = {13, 14};
unsigned s_bitmap_ogl_target_serial = 0;

boost::intrusive_ptr<video::CImage> bitmap_ogl_image(video::E_PIXEL_FORMAT format, int width, int height)
{
	if (width <= 0 || height <= 0)
		return nullptr;
	boost::intrusive_ptr<video::CImage> image(new video::CImage(format, core::dimension2d<int>(width, height)));
	return image->getData() ? image : nullptr;
}

video::E_TEXTURE_FILTER_TYPE bitmap_ogl_min_filter(const video::ITexture* texture, bitmap_info::filter_mode own, bool smooth)
{
	// The cast needs filter_mode to use the engine's numbers, and the comparison below needs the
	// mipmapped filters to come last in the engine's enumeration.
	const video::E_TEXTURE_FILTER_TYPE min = smooth ? static_cast<video::E_TEXTURE_FILTER_TYPE>(own) : video::ETFT_NEAREST;
	// A mipmapped filter needs mipmaps to sample from.
	return min < video::ETFT_NEAREST_MIPMAP_NEAREST || texture->getMipmapCount() >= 2 ? min : texture->getMinFilter();
}

video::E_TEXTURE_FILTER_TYPE bitmap_ogl_mag_filter(bitmap_info::filter_mode own, bool smooth)
{
	return smooth ? static_cast<video::E_TEXTURE_FILTER_TYPE>(own) : video::ETFT_NEAREST;
}

} // namespace

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver)
	: m_driver(driver), m_writable(false), m_registered(false), m_native(nullptr), m_width(0), m_height(0),
	  m_min_filter(FILTER_LINEAR), m_mag_filter(FILTER_LINEAR)
{
}

bitmap_info_ogl::~bitmap_info_ogl()
{
	release();
	m_render_target = nullptr;
}

bitmap_info_ogl* bitmap_info_ogl::create_alpha(video::IVideoDriver* driver, int width, int height,
	const unsigned char* texels)
{
	bitmap_info_ogl* b = new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(driver);
	if (!b)
		return nullptr;
	b->m_width = width;
	b->m_height = height;
	b->m_image = bitmap_ogl_image(video::EPF_A8, width, height);
	if (!b->m_image)
		return b;
	u8* out = static_cast<u8*>(b->m_image->getData());
	// The texels are packed at width bytes a row while the image may have a wider pitch, so rows
	// are copied one at a time.
	const u32 pitch = b->m_image->getPitch();
	for (int y = 0; y < height; ++y)
	{
		if (texels)
			std::memcpy(out + y * pitch, texels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
		else
			std::memset(out + y * pitch, 0, static_cast<std::size_t>(width));
	}
	return b;
}

bitmap_info_ogl* bitmap_info_ogl::create_rgb(video::IVideoDriver* driver, const image_rgb* image)
{
	return create_argb(driver, image, 3);
}

bitmap_info_ogl* bitmap_info_ogl::create_rgba(video::IVideoDriver* driver, const image_rgba* image)
{
	return create_argb(driver, image, 4);
}

bitmap_info_ogl* bitmap_info_ogl::create_argb(video::IVideoDriver* driver, const image_base* image, int channels)
{
	bitmap_info_ogl* b = new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(driver);
	if (!b || !image || !image->is_valid())
		return b;
	b->m_width = image->m_width;
	b->m_height = image->m_height;
	b->m_image = bitmap_ogl_image(video::EPF_A8R8G8B8, image->m_width, image->m_height);
	if (!b->m_image)
		return b;
	// The engine's pixel conversion (vector loops for the common pairs); an RGB image is opaque.
	video::pixel_format::convert(channels == 4 ? video::EPF_R8G8B8A8 : video::EPF_R8G8B8, image->m_data,
		static_cast<u32>(image->m_pitch), video::EPF_A8R8G8B8, b->m_image->getData(), b->m_image->getPitch(),
		static_cast<u32>(image->m_width), static_cast<u32>(image->m_height));
	return b;
}

bitmap_info_ogl* bitmap_info_ogl::create_texture(video::IVideoDriver* driver, video::ITexture* texture)
{
	bitmap_info_ogl* b = new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(driver);
	if (b && texture)
	{
		// m_registered stays false, so release() drops this reference and leaves the manager's
		// entry alone.
		b->m_texture = texture;
		b->m_width = static_cast<int>(texture->getWidth());
		b->m_height = static_cast<int>(texture->getHeight());
	}
	return b;
}

bitmap_info_ogl* bitmap_info_ogl::create_native(video::IVideoDriver* driver, int width, int height, membuf* data)
{
	bitmap_info_ogl* b = new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(driver);
	if (!b)
	{
		// The bitmap owns data from the call on, so it is freed here too when there is no bitmap
		// to keep it.
		destructp(data);
		return nullptr;
	}
	b->m_width = width;
	b->m_height = height;
	b->m_native = data;
	return b;
}

bitmap_info_ogl* bitmap_info_ogl::create_target(video::IVideoDriver* driver, int width, int height)
{
	bitmap_info_ogl* b = new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(driver);
	if (!b || !driver || width <= 0 || height <= 0)
		return b;
	// Each target is its own texture: one shared name would make later targets find the first.
	char name[48];
	std::snprintf(name, sizeof(name), "swfrt_target_%u", ++s_bitmap_ogl_target_serial);
	b->m_texture = driver->getTextureManager()->addTexture(core::dimension2d<s32>(width, height), name,
		video::EPF_R8G8B8A8, true);
	if (!b->m_texture)
		return b;
	b->m_registered = true;
	b->m_width = width;
	b->m_height = height;
	b->m_render_target = driver->createRenderTarget(b->m_texture, 0);
	return b;
}

void bitmap_info_ogl::layout()
{
	// A bitmap that has its texture is done, so repeated calls cost nothing; without a driver the
	// source is kept.
	if (m_texture || !m_driver)
		return;
	char name[48];
	std::snprintf(name, sizeof(name), "bitmap_info_ogl_0x%llx",
		static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
	video::CTextureManager* textures = m_driver->getTextureManager();
	// Both settings belong to the driver and its texture manager and affect other textures, so
	// they are saved, changed for this one upload and put back.
	const bool mipmaps = m_driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
	const bool dynamic = textures->getFlag(video::CTextureManager::EF_DYNAMIC_USAGE);
	m_driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	textures->setFlag(video::CTextureManager::EF_DYNAMIC_USAGE, m_writable);
	if (m_image)
		layout_image(name);
	else if (m_native)
		layout_native(name);
	textures->setFlag(video::CTextureManager::EF_DYNAMIC_USAGE, dynamic);
	m_driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipmaps);
}

void bitmap_info_ogl::layout_image(const char* name)
{
	// The uniform pitch is for bitmaps marked writable, and only when the pixels are uncompressed
	// and the driver has every listed feature; otherwise the plain linear layout is used.
	bool uniform = m_writable && !video::pixel_format::isCompressed(m_image->getPixelFormat());
	for (u32 feature : bitmap_ogl_uniform_pitch_features)
		uniform = uniform && m_driver->queryFeature(feature);
	m_texture = m_driver->getTextureManager()->addTexture(name, m_image, false,
		uniform ? video::ETL_LINEAR_UNIFORM_PITCH : video::ETL_LINEAR);
	m_registered = m_texture != nullptr;
	apply_filters();
	// Let go even when no texture came out, so a later layout() has nothing to build and lock()
	// answers null.
	m_image = nullptr;
}

void bitmap_info_ogl::layout_native(const char* name)
{
	io::IReadFile* file = io::createMemoryReadFile(m_native->data(), m_native->size(), name, false);
	if (file)
	{
		m_texture = m_driver->getTextureManager()->getTexture(file, nullptr, false);
		m_registered = m_texture != nullptr;
		apply_filters();
		// The file reads from the bytes of m_native, so it is dropped before they are freed.
		file->drop();
	}
	destructp(m_native);
	m_native = nullptr;
}

bool bitmap_info_ogl::sampling_changes(int wrap, bool smooth) const
{
	if (!m_texture)
		return false;
	// A negative wrap means leave it as it is, as in set_sampling(); both use the same filter
	// helpers so that they agree on what counts as a change.
	const bool wrap_changes = wrap >= 0
		&& (m_texture->getWrapS() != static_cast<video::E_TEXTURE_CLAMP>(wrap)
			|| m_texture->getWrapT() != static_cast<video::E_TEXTURE_CLAMP>(wrap));
	return wrap_changes || m_texture->getMinFilter() != bitmap_ogl_min_filter(m_texture.get(), m_min_filter, smooth)
		|| m_texture->getMagFilter() != bitmap_ogl_mag_filter(m_mag_filter, smooth);
}

void bitmap_info_ogl::set_sampling(int wrap, bool smooth)
{
	if (!m_texture)
		return;
	if (wrap >= 0)
		m_texture->setWrap(static_cast<video::E_TEXTURE_CLAMP>(wrap));
	const video::E_TEXTURE_FILTER_TYPE min = bitmap_ogl_min_filter(m_texture.get(), m_min_filter, smooth);
	if (m_texture->getMinFilter() != min)
		m_texture->setMinFilter(min);
	const video::E_TEXTURE_FILTER_TYPE mag = bitmap_ogl_mag_filter(m_mag_filter, smooth);
	if (m_texture->getMagFilter() != mag)
		m_texture->setMagFilter(mag);
}

void bitmap_info_ogl::apply_filters()
{
	set_sampling(-1, true);
}

void bitmap_info_ogl::set_min_filter(filter_mode mode)
{
	// Kept even without a texture; the layout step applies it once there is one.
	m_min_filter = mode;
	apply_filters();
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode)
{
	m_mag_filter = mode;
	apply_filters();
}

unsigned char* bitmap_info_ogl::lock()
{
	// The first lock creates the texture, so a null answer can mean no content, no driver or a
	// failed upload as well as a failed lock.
	layout();
	return m_texture ? static_cast<unsigned char*>(m_texture->lock(false)) : nullptr;
}

void bitmap_info_ogl::unlock()
{
	if (m_texture)
		m_texture->unlock();
}

void bitmap_info_ogl::release()
{
	boost::intrusive_ptr<video::ITexture> held;
	held.swap(m_texture);
	if (held && m_registered && m_driver)
	{
		// The manager lets a texture go only while it holds the last reference.
		video::CTextureManager* textures = m_driver->getTextureManager();
		const u16 id = textures->getId(held->getName());
		// 0xFFFF is taken as no such name. The name alone is not enough: the entry must be this
		// very texture, or another one would be removed.
		if (id != 0xFFFF && textures->get(id) == held)
		{
			// The raw pointer stays good after held is cleared because the manager still has its
			// own reference.
			video::ITexture* texture = held.get();
			held = nullptr;
			textures->removeTexture(texture);
		}
	}
	// Cleared with the texture it stood for: a texture given later is the giver's.
	m_registered = false;
	m_image = nullptr;
	destructp(m_native);
	m_native = nullptr;
}

void bitmap_info_ogl::unlayout()
{
	// Drops the image and the encoded bytes as well, so layout() has nothing left to build a
	// texture from.
	release();
}

void bitmap_info_ogl::set_texture(video::ITexture* texture)
{
	// Released first, while m_registered still speaks of the old texture; the new one stays its
	// giver's. A null texture keeps the old width and height.
	release();
	m_texture = texture;
	if (texture)
	{
		m_width = static_cast<int>(texture->getWidth());
		m_height = static_cast<int>(texture->getHeight());
	}
}

int bitmap_info_ogl::get_internal_width() const
{
	// The texture's real size comes first, since it can differ from the size given at creation,
	// then the image's, then the given one.
	if (m_texture)
		return static_cast<int>(m_texture->getWidth());
	return m_image ? m_image->getDimension().Width : m_width;
}

int bitmap_info_ogl::get_internal_height() const
{
	if (m_texture)
		return static_cast<int>(m_texture->getHeight());
	return m_image ? m_image->getDimension().Height : m_height;
}

} // namespace swfrt
