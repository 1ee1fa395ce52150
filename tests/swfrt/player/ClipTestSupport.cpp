/*
 * Loads a movie from text through the player's own file path and gives tests handles to its clips.
 * LoadedMovie writes the file, installs the recording opener and loads; clip, find and frame then
 * work on the resulting root. The list of opened paths is shared by all movies in the process, so
 * it grows until a test clears it.
 */
#include "tests/swfrt/player/ClipTestSupport.h"

#include <new>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/point.h"
#include "tests/swfrt/player/ActionTestSupport.h"

namespace swfrt
{
namespace test
{

std::vector<std::string>& openedPaths()
{
	static std::vector<std::string> s_paths;
	return s_paths;
}

kx_file* recordingOpener(const char* path)
{
	openedPaths().push_back(path);
	return new (swf::MEMHINT_DEFAULT) kx_file(path, "rb");
}

LoadedMovie::LoadedMovie(const std::string& name, const std::string& text)
	: p(new (swf::MEMHINT_DEFAULT) player(nullptr)), path(writeMovieText(name, text))
{
	// The opener must be in place before load_file asks for the file.
	register_file_opener_callback(recordingOpener);
	r = p->load_file(path.c_str());
}

LoadedMovie::~LoadedMovie()
{
	// The root is let go before the player it belongs to.
	r = nullptr;
	p = nullptr;
}

sprite_instance* LoadedMovie::clip() const
{
	return r ? cast_to<sprite_instance>(r->get_root_movie()) : nullptr;
}

sprite_instance* LoadedMovie::find(const char* path) const
{
	sprite_instance* movie = clip();
	return movie ? cast_to<sprite_instance>(movie->find_target(path)) : nullptr;
}

void LoadedMovie::frame()
{
	// Unlike clip and find, this needs a movie that did load.
	r->advance(1.0f / r->get_frame_rate(), false);
}

character* TestBox::get_topmost_mouse_entity(float x, float y)
{
	point local;
	// The point comes in the parent's space, so the inverse matrix takes it into the box's own.
	get_matrix().transform_by_inverse(&local, point(x, y));
	return local.m_x >= 0 && local.m_x <= 100 && local.m_y >= 0 && local.m_y <= 100 ? this : nullptr;
}

void TestBox::display()
{
	player* p = get_player();
	array<int>& stack = p->get_blend_mode_stack();
	for (int mode : stack)
		m_blend_modes_seen.push_back(mode);
}

TestBox* addBox(sprite_instance* clip, const char* name, int depth, bool handles)
{
	const smart_ptr<TestBox> box(new (swf::MEMHINT_DEFAULT) TestBox(clip->get_player(), clip, handles));
	clip->replace_display_object(box.get_ptr(), name, depth, nullptr, nullptr, nullptr, 0, 0);
	// The local reference ends here, so the returned pointer relies on the clip keeping the box.
	return box.get_ptr();
}

std::string displayList(const sprite_instance* clip)
{
	std::string out;
	const display_list& list = clip->get_display_list();
	for (int i = 0; i < list.size(); ++i)
	{
		if (!out.empty())
			out += " ";
		out += std::to_string(list.get_character(i)->get_depth()) + ":" + list.get_character(i)->get_name().c_str();
	}
	return out;
}

std::string memberText(as_object* obj, const char* name)
{
	as_value v;
	if (!obj || !obj->get_member(name, &v))
		return "undefined";
	kx_string buffer;
	return v.to_string(buffer).c_str();
}

} // namespace test
} // namespace swfrt
