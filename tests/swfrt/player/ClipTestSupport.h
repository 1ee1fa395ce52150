#ifndef KV_TESTS_SWFRT_PLAYER_CLIPTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_CLIPTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"

namespace swfrt
{
namespace test
{

//! Every path the test opener was asked for since the last reset.
std::vector<std::string>& openedPaths();
//! Opens files with stdio for the player and records the path.
kx_file* recordingOpener(const char* path);

//! A player with the recording opener and a movie written from swfwrite's text and loaded
//! through load_file.
struct LoadedMovie
{
	smart_ptr<player> p;
	smart_ptr<root> r;
	std::string path;

	LoadedMovie(const std::string& name, const std::string& text);
	~LoadedMovie();
	sprite_instance* clip() const;
	//! The clip at path from the root clip ("a.b"), or null.
	sprite_instance* find(const char* path) const;
	//! Advances the root by one frame period (one frame runs).
	void frame();
};

//! A leaf that takes the point (0..100, 0..100) twips of its own space, handles the mouse when
//! asked to and records the blend modes in force whenever it is drawn.
class TestBox : public character
{
public:
	TestBox(player* p, character* parent, bool handles) : character(p, parent, 50), m_handles(handles) {}
	character* get_topmost_mouse_entity(float x, float y) override;
	bool can_handle_mouse_event() override { return m_handles; }
	void display() override;

	bool m_handles;
	std::vector<int> m_blend_modes_seen;
};

//! A new box placed in clip at depth under name.
TestBox* addBox(sprite_instance* clip, const char* name, int depth, bool handles);

//! "depth:name" of each child in display order, separated by spaces.
std::string displayList(const sprite_instance* clip);
//! The member as text ("undefined" when missing).
std::string memberText(as_object* obj, const char* name);

} // namespace test
} // namespace swfrt

#endif
