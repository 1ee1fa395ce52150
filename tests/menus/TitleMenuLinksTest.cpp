// The title menu's web links reach the platform's link opener when no links object replaces
// the default one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "platform/IPlatform.h"

namespace
{

//! A screenless platform that records the links it is asked to open.
class TitleLinksPlatform : public pelune::platform::IPlatform
{
public:
	// The window, drawing and event calls are stubs with fixed answers. Of all the overrides,
	// invoke alone keeps a record.
	bool createWindow(pelune::s32, pelune::s32) override { return true; }
	void destroyWindow() override {}
	void swapBuffers() override {}
	void clearScreen(pelune::f32, pelune::f32, pelune::f32, pelune::f32) override {}
	void resetGLState() override {}
	bool readScreen(std::vector<pelune::u8>&, pelune::s32&, pelune::s32&) override { return false; }
	bool nextEvent(pelune::platform::SPlatformEvent&) override { return false; }
	void readAccelerometer(double& x, double& y, double& z) override { x = y = z = 0.0; }
	void getLocale(std::string& language, std::string& country) override
	{
		language = "en";
		country = "US";
	}
	bool isNetworkAvailable() override { return true; }
	// A std::string must not be built from null, so a null address is recorded as a visible word
	// that would fail the comparison.
	void invoke(const char* url) override { urls.push_back(url ? url : "(null)"); }
	void sleepMs(pelune::u32) override {}

	// Addresses in the order they were opened, which the tests compare as a whole.
	std::vector<std::string> urls;
};

//! Links that only replace the popup: the browser stays the default one.
class TitleLinksPopupOnly : public IScreenHost
{
public:
	// As openBrowser is not overridden, a link pressed with this host goes through the base class,
	// the path the second test follows.
	void setPopup(UI_MainMenu::PopupAnswer, const char*, const char*, const char*) override { ++popups; }
	int popups = 0;
};

// Neither a movie nor a manager is needed, since OnFSCommand is called directly. The platform,
// screen host, language and link hosts outlive a test, so SetUp and TearDown put them in place and
// back.
class TitleMenuLinksTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Read before setPlatform replaces it, as TearDown needs the earlier pointer.
		m_previous = pelune::platform::getPlatform();
		pelune::platform::setPlatform(&m_platform);
		m_language = GameOption::getLanguage();
		UI_MainMenu::setLinkHosts("https://promo.test", "https://portal.test");
	}

	void TearDown() override
	{
		// The platform in force is a member of this fixture, so it has to be replaced before the
		// fixture is destroyed or the global pointer would dangle.
		pelune::platform::setPlatform(m_previous);
		MenuMgr::setScreenHost(nullptr);
		// SetUp did not save the hosts, so they are set back from these literals.
		UI_MainMenu::setLinkHosts("https://promo.kestrelvow.example", "https://portal.kestrelvow.example");
		GameOption::setLanguage(m_language);
	}

	pelune::platform::IPlatform* m_previous = nullptr;
	TitleLinksPlatform m_platform;
	int m_language = 0;
	UI_MainMenu m_screen;
};

TEST_F(TitleMenuLinksTest, LinkCommandsOpenTheirAddressesThroughThePlatform)
{
	MenuMgr::setScreenHost(nullptr);
	// Language 4 shows up only in the portal link, as lg=ES. The link of command 5 carries lg=EN
	// all the same.
	GameOption::setLanguage(4);
	for (const char* command : {"5", "6", "8", "9"})
		m_screen.OnFSCommand(command, "");
	// In the order of the commands 5, 6, 8 and 9. Command 6 is the one that uses the portal host.
	const std::vector<std::string> expected = {
		"https://promo.test/redir/?from=X410&game=KVXD&op=BFLL&game_type=DM&lg=EN&emb=1",
		"https://portal.test/twliveweb/index/index?lg=ES&QPN=KVXD",
		"https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=twitter",
		"https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=facebook"};
	EXPECT_EQ(expected, m_platform.urls);
	EXPECT_EQ(expected.back(), UI_MainMenu::getLastLink());

	// Page, info and unknown commands open nothing.
	m_platform.urls.clear();
	for (const char* command : {"0", "7", "10", "12", "99", ""})
		m_screen.OnFSCommand(command, "");
	m_screen.OnFSCommand(nullptr, nullptr);
	// The streamed front() is evaluated only when the check fails, that is when the list has an
	// element.
	EXPECT_TRUE(m_platform.urls.empty()) << m_platform.urls.front();
}

TEST_F(TitleMenuLinksTest, LinksThatKeepTheDefaultBrowserStillReachThePlatform)
{
	TitleLinksPopupOnly links;
	MenuMgr::setScreenHost(&links);
	m_screen.OnFSCommand("9", "");
	// An assertion, not an expectation, because the next line reads element 0.
	ASSERT_EQ(1u, m_platform.urls.size());
	EXPECT_EQ("https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=facebook", m_platform.urls[0]);

	// The platform in force at the press is the one asked: a later one sees only later links.
	TitleLinksPlatform second;
	pelune::platform::setPlatform(&second);
	m_screen.OnFSCommand("8", "");
	EXPECT_EQ(1u, m_platform.urls.size());
	ASSERT_EQ(1u, second.urls.size());
	EXPECT_EQ("https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=twitter", second.urls[0]);
	// The second platform is a local object, so the global pointer must leave it before the test
	// returns.
	pelune::platform::setPlatform(&m_platform);
}

} // namespace
