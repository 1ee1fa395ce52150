// What the movie definitions hand to the player: fonts of their own, and instances made
// through the host that owns them.
#include <gtest/gtest.h>

#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/sprite_definition.h"

namespace swfrt
{

namespace
{

//! Counts what the definitions ask of it and makes nothing.
class CountingHost : public movie_host
{
public:
	movie_definition_sub* create_movie(const char*) override { return nullptr; }
	const char* get_workdir() const override { return ""; }
	root* create_root(movie_def_impl*) override
	{
		++roots;
		return nullptr;
	}
	void start_root(root*) override { ++starts; }
	character* create_sprite_character(movie_definition_sub* def, character*, int id) override
	{
		last_sprite = def;
		last_id = id;
		return nullptr;
	}

	int roots = 0;
	int starts = 0;
	movie_definition_sub* last_sprite = nullptr;
	int last_id = 0;
};

} // namespace

TEST(MovieInstances, OwnedFontsAreTheMoviesOwnByAscendingId)
{
	smart_ptr<movie_def_impl> movie(new (swf::MEMHINT_DEFAULT) movie_def_impl(nullptr, 0, 1));
	smart_ptr<character_def> five(new (swf::MEMHINT_DEFAULT) character_def());
	smart_ptr<character_def> two(new (swf::MEMHINT_DEFAULT) character_def());
	smart_ptr<character_def> imported(new (swf::MEMHINT_DEFAULT) character_def());
	movie->add_font(5, five.get_ptr());
	movie->add_font(7, imported.get_ptr());
	movie->add_font(2, two.get_ptr());
	movie->add_import("other.swf", 7, "Font");
	array<character_def*> fonts;
	fonts.push_back(nullptr);
	movie->get_owned_fonts(&fonts);
	ASSERT_EQ(2, fonts.size());
	EXPECT_EQ(two.get_ptr(), fonts[0]);
	EXPECT_EQ(five.get_ptr(), fonts[1]);
}

TEST(MovieInstances, RootsAndSpriteClipsComeFromTheHost)
{
	CountingHost host;
	smart_ptr<movie_def_impl> movie(new (swf::MEMHINT_DEFAULT) movie_def_impl(&host, 0, 1));
	// The host made no root: nothing is started.
	EXPECT_EQ(nullptr, movie->create_instance());
	EXPECT_EQ(1, host.roots);
	EXPECT_EQ(0, host.starts);
	smart_ptr<sprite_definition> sprite(new (swf::MEMHINT_DEFAULT) sprite_definition(&host, movie.get_ptr()));
	EXPECT_EQ(nullptr, sprite->create_character_instance(nullptr, 12));
	EXPECT_EQ(sprite.get_ptr(), host.last_sprite);
	EXPECT_EQ(12, host.last_id);
	// Without a host there is nothing to ask, and a movie read already reads no more tags.
	smart_ptr<movie_def_impl> orphan(new (swf::MEMHINT_DEFAULT) movie_def_impl(nullptr, 0, 1));
	EXPECT_EQ(nullptr, orphan->create_root());
	EXPECT_EQ(0, movie_def_loader(orphan.get_ptr()));
	character_def plain;
	EXPECT_EQ(nullptr, plain.create_character_instance(nullptr, 1));
}

} // namespace swfrt
