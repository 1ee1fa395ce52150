// The chapter screen as the party ends the first chapter by the ridge's crystal (null driver,
// the build's content): its title, the chapter's name and its summary each end inside their own
// field (a one-line field sets a text that wraps round its one line's place, over the line
// above), with room under each before the next field and the members' buttons.
#include <gtest/gtest.h>

#include <string>

#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

class ChapterScreenLines : public demofield::DemoField
{
protected:
	//! Where a field's letters end on the screen (its laid-out text reaches down from the field's
	//! top), and its own box.
	struct Lines
	{
		std::string what;
		double bottom, fieldTop, fieldBottom;
	};
	Lines linesOf(IMenuBase& screen, const char* name) const
	{
		const std::string path = std::string("_root.") + name;
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(screen.Find(path.c_str()));
		EXPECT_NE(nullptr, field) << name;
		if (!field || !field->get_engine())
			return Lines{name, 0, 0, 0};
		const swfrt::rect bounds = field->get_engine()->get_text_bounds();
		const double y = menuTestClipNumber(field, "_y"), height = menuTestClipNumber(field, "_height");
		return Lines{std::string(name) + " \"" + menuTestFieldText(screen, path.c_str()) + "\"", y + bounds.m_y_max / 20.0, y,
			y + height};
	}
};

} // namespace

TEST_F(ChapterScreenLines, TheTitleTheNameAndTheSummaryStandApartAboveTheButtons)
{
	ASSERT_NO_FATAL_FAILURE(findTheSatchel());
	// In from the last chamber's doorway, straight at the crystal (content/levels/demo_ridge.py).
	UI_ChapterResult* card = dynamic_cast<UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
	ASSERT_NE(nullptr, card);
	place(vector3df(880, 1900, 0));
	frame(Second);
	for (int f = 0; f < 8 * Second && !card->isShown(); ++f)
		pushOnce(vector3df(1300, 1900, 0));
	stick(0.0f, 0.0f);
	ASSERT_TRUE(card->isShown()) << "the chapter ends by the crystal";
	frame(Second / 2);

	// The room between one field's letters and the next's, as the other screens keep it.
	const double room = 6.0;
	const Lines lines[] = {linesOf(*card, "title_txt"), linesOf(*card, "line1_txt"), linesOf(*card, "line2_txt")};
	for (const Lines& line : lines)
	{
		EXPECT_GT(line.bottom - line.fieldTop, 10.0) << line.what << " shows letters";
		EXPECT_LE(line.bottom, line.fieldBottom + 0.5) << line.what << " ends at " << line.bottom << ", out of its field ending at "
													   << line.fieldBottom;
	}
	for (int i = 0; i + 1 < 3; ++i)
		EXPECT_GE(lines[i + 1].fieldTop - lines[i].bottom, room)
			<< lines[i + 1].what << " from " << lines[i + 1].fieldTop << " crowds " << lines[i].what << " ending at " << lines[i].bottom;
	const double buttons = menuTestClipNumber(card->Find("_root.char0_btn"), "_y");
	EXPECT_GE(buttons - lines[2].bottom, room) << lines[2].what << " ends at " << lines[2].bottom << ", the buttons start at "
											 << buttons;
}
