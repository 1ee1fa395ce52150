#ifndef SWFRT_BASE_BITMAP_CHARACTER_H
#define SWFRT_BASE_BITMAP_CHARACTER_H

#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

struct cxform;
struct matrix;

//! A bitmap of a movie's dictionary: its bitmap and its bounds in twips.
class bitmap_character : public bitmap_character_def
{
public:
	enum { class_id = AS_BITMAP_CHARACTER };

	//! Without bounds they are the bitmap's size.
	bitmap_character(bitmap_info* info, const rect* bounds);

	bool is(int type_id) const override { return type_id == AS_BITMAP_CHARACTER || bitmap_character_def::is(type_id); }
	bitmap_info* get_bitmap_info() const override { return m_bitmap_info.get_ptr(); }
	bool point_test_local(float x, float y) const override;
	void get_bound(rect* bound) const override { *bound = m_bounds; }
	//! Draws the whole bitmap over the bounds, tinted white through the colour transform. The
	//! instance's display calls it with the world transforms (this library does not see them).
	void draw(const matrix& world, const cxform& cx) const;

private:
	smart_ptr<bitmap_info> m_bitmap_info;
	rect m_bounds;
};

} // namespace swfrt

#endif
