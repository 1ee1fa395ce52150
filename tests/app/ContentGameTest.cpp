// The demo data of the build's asset folder, read by the game's own loaders: global loading
// over it runs every start-up step without a missing file or a script error, and what the
// loaders kept from the tables, the script pack, the sound files and the field music is the
// demo's content.
#include <gtest/gtest.h>

#include <unistd.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "app/links/SoundHost.h"
#include "platform/IPlatform.h"
#include "tests/app/DemoContentApp.h"
#include "tests/app/ScriptedPlatform.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraUtils.h"
#include "auvra/StreamMemoryBufferParams.h"
#include "auvra/game/AuvraFileHooks.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/IDevice.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/CTableRows.h"
#include "game/data/CTextManager.h"
#include "game/data/KResource.h"
#include "game/data/VariableRes.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/ItemId.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

//! The text rows the demo's scripts show: Bram's lines, the found item and the tutorials.
const u32 ContentGameScriptTexts[] = {3000, 3001, 3002, 3003, 3010, 3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108,
	3109};

//! What the data loaders print when a file is missing or a script fails.
const char* const ContentGameFaults[] = {"File open faile", "파일이 존재 하지 않습니다", "getReource", "Script syntex error",
	"Error (Call function)", "Runtime Error", "Not Find Sound", "Not Find Item", "Not Find Ability", "string expected",
	"number expected"};

//! The lines of the text that hold the phrase.
std::string contentGameLinesWith(const std::string& text, const std::string& phrase)
{
	std::string lines;
	std::size_t start = 0;
	while (start < text.size())
	{
		std::size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		if (line.find(phrase) != std::string::npos)
			lines += line + "\n";
		start = end + 1;
	}
	return lines;
}

std::vector<u8> contentGameRead(io::IFileSystem* files, const char* name)
{
	std::vector<u8> bytes;
	io::IReadFile* file = files ? files->createAndOpenFile(name) : nullptr;
	if (!file)
		return bytes;
	bytes.resize(static_cast<std::size_t>(file->getSize()));
	if (!bytes.empty() && file->read(bytes.data(), static_cast<u32>(bytes.size())) != static_cast<s32>(bytes.size()))
		bytes.clear();
	file->drop();
	return bytes;
}

//! A started application (null driver) in a fresh folder whose asset folder is the build's,
//! taken through global loading up to the splash request.
class ContentGame : public apptest::DemoContentApp
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startDemo("content_game", language()));
	}
	void TearDown() override
	{
		finishDemo();
	}
	virtual const char* language() const { return "en"; }
	io::IFileSystem* files() const { return App->getDevice() ? App->getDevice()->getFileSystem() : nullptr; }

	test::LogCapture Log;
};

} // namespace

TEST_F(ContentGame, GlobalLoadingReadsEveryFileAndRunsEveryScriptWithoutAFault)
{
	for (const char* fault : ContentGameFaults)
		EXPECT_EQ("", contentGameLinesWith(Out + Log.text(), fault)) << fault;
	EXPECT_EQ(0u, Log.count(ELL_ERROR)) << Log.text();

	GameState* state = GameState::GetInstance();
	EXPECT_STREQ("0.9.0", App->m_szVersionText);
	EXPECT_EQ("demo_field", state->m_strStartMap);
	EXPECT_EQ((std::vector<u32>{10, 41}), state->m_vecStartQuest);
	for (const char* name : {"demo_field", "zadozod", "lysty", "wolf", "villager", "treasurebox", "shadow"})
	{
		const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(name);
		ASSERT_NE(nullptr, entry) << name;
		EXPECT_EQ(0u, entry->firstFile.find("data/3d/")) << name;
	}
	// The level script of the start map is the quest dictionary's level event.
	const std::vector<CQuestEvent>* levels = CQuestDictoinary::GetInstance()->GetEvents(0, 0);
	ASSERT_NE(nullptr, levels);
	const auto field = std::find_if(levels->begin(), levels->end(),
		[](const CQuestEvent& e) { return e.targetName == "demo_field"; });
	ASSERT_NE(levels->end(), field);
	EXPECT_EQ("data/script/levelscript/demo_field.lua", field->script);
}

TEST_F(ContentGame, TheTablesReachTheDatabasesRowForRow)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Names come from the text table at row 1873 + the character's row: rows left out of the
	// source are filled, so the wolf's row 8 finds row 1881.
	const struct
	{
		const char* key;
		const char* name;
		u32 maxHP;
		s32 basic;
	} characters[] = {{"zadozod", "Zadozod", 120, 1}, {"lysty", "Lysty", 160, 2}, {"taric", "Taric", 140, 13},
		{"wolf", "Wolf", 60, 3}};
	for (const auto& c : characters)
	{
		ASSERT_EQ(1u, db->m_mapCharInfo.count(c.key)) << c.key;
		const CCharacterInfo& info = db->m_mapCharInfo[c.key];
		EXPECT_EQ(c.name, info.Name) << c.key;
		EXPECT_EQ(c.maxHP, info.Stat.MaxHP) << c.key;
		// The battle scripts handed each fighter its basic attack and skill.
		EXPECT_EQ(c.basic, info.BasicAttack) << c.key;
		EXPECT_NE(info.Skills.end(), std::find(info.Skills.begin(), info.Skills.end(), c.basic)) << c.key;
	}
	EXPECT_EQ(0u, db->m_mapCharInfo.count("npt"));
	EXPECT_FLOAT_EQ(4.5f, db->m_mapCharInfo["wolf"].MoveSpeed);
	const std::vector<SDropItem>& drops = db->m_mapCharInfo["wolf"].Drops;
	ASSERT_EQ(2u, drops.size());
	EXPECT_EQ(25101, drops[0].ID) << "the wolves carry the revival potion";
	EXPECT_EQ(40000, drops[1].ID) << "and gold";
	EXPECT_EQ(15, drops[1].Count);
	EXPECT_EQ(100.0f, drops[1].Chance) << "always";
	EXPECT_EQ(0.0f, drops[1].Value2) << "never stolen";

	// The state word travels as a decimal string: a float would lose its low bits.
	ASSERT_EQ(1u, db->m_mapSkillIndex.count("zadozod_attack"));
	const SSkillInfo& strike = db->m_mapSkillInfo[db->m_mapSkillIndex["zadozod_attack"]];
	EXPECT_EQ("Sword Strike", strike.Name);
	EXPECT_EQ(std::list<CHARACTER_STATE>{CCharacterLogic::STATE_ATTACK}, strike.States);

	EXPECT_EQ("potion", Singleton<CItemManager>::GetInstance()->GetItemName(21001));
	EXPECT_EQ("Short Sword", Singleton<CItemManager>::GetInstance()->GetItemUIName(12001));
	EXPECT_EQ(50.0f, Singleton<CItemManager>::GetInstance()->GetItem(21001).m_Stat.HP);
	EXPECT_EQ(132u, Singleton<CAbilityLevelManager>::GetInstance()->GetAbilityLevel("zadozod", 2).MaxHP);
	EXPECT_STREQ("Touch the screen", Singleton<CTextManager>::GetInstance()->GetStr(1209));
	for (u32 id : ContentGameScriptTexts)
		EXPECT_STRNE("", Singleton<CTextManager>::GetInstance()->GetStr(id)) << id;
	VariableRes::s_DeviceCapability = 0;
	EXPECT_STREQ("demo_field_ground_s.png",
		VariableRes::GetInstance()->GetTextureByDeviceCapability("demo_field_ground.png"));
}

// The table loader's vector row forms and its plain ones give every table of the game the
// same cells and strings.
TEST_F(ContentGame, EveryTableLoadsAlikeInBothRowForms)
{
	std::vector<std::string> tables;
	for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_ASSET_DIR) + "/data/odsbinary"))
		if (entry.path().extension() == ".she")
			tables.push_back("data/odsbinary/" + entry.path().filename().string());
	ASSERT_GE(tables.size(), 10u);
	CTableRows::SForms plain;
	plain.Vector = false;
	for (const std::string& name : tables)
	{
		SCOPED_TRACE(name);
		XMLData_* a = KResource::getXmlFile(name.c_str());
		XMLData_* b = KResource::getXmlFile(name.c_str(), plain);
		ASSERT_NE(nullptr, a);
		ASSERT_NE(nullptr, b);
		ASSERT_EQ(a->rows, b->rows);
		ASSERT_EQ(a->stride, b->stride);
		ASSERT_EQ(a->firstStrColumn, b->firstStrColumn);
		EXPECT_GT(a->rows, 0);
		for (s32 r = 0; r < a->rows; ++r)
		{
			for (s32 c = 0; c < a->firstStrColumn; ++c)
				EXPECT_EQ(KResource::readInt(b, r, c), KResource::readInt(a, r, c)) << r << "," << c;
			for (s32 c = 0; c < a->strColumns; ++c)
				EXPECT_STREQ(KResource::readStr(b, r, c), KResource::readStr(a, r, c)) << r << "," << c;
		}
		KResource::freeXMLfile(a);
		KResource::freeXMLfile(b);
	}
}

namespace
{

class ContentGameFrench : public ContentGame
{
protected:
	const char* language() const override { return "fr"; }
};

} // namespace

TEST_F(ContentGameFrench, TheSecondLanguageGivesItsOwnTextsNamesAndItems)
{
	EXPECT_EQ("", contentGameLinesWith(Out, "파일이 존재 하지 않습니다"));
	EXPECT_EQ(0u, Log.count(ELL_ERROR)) << Log.text();
	EXPECT_STREQ("Touchez l'écran", Singleton<CTextManager>::GetInstance()->GetStr(1209));
	for (u32 id : ContentGameScriptTexts)
		EXPECT_STRNE("", Singleton<CTextManager>::GetInstance()->GetStr(id)) << id;
	CCharacterManager* db = CCharacterManager::GetInstance();
	EXPECT_EQ("Loup", db->m_mapCharInfo["wolf"].Name);
	EXPECT_EQ("Coup d'épée", db->m_mapSkillInfo[db->m_mapSkillIndex["zadozod_attack"]].Name);
	EXPECT_EQ("Épée courte", Singleton<CItemManager>::GetInstance()->GetItemUIName(12001));
}

namespace
{

//! Tobin's wares: a weapon for each member, armour, a helmet, an accessory, a potion, two shards.
const u32 ContentGameShopItems[] = {12101, 12102, 11101, 10101, 13101, 21101, 32101, 32102};
//! The world map's title and travel question, the two regions' names, the purse quest's texts.
const u32 ContentGameShopTexts[] = {1058, 2509, 2282, 2288, 3200, 3201, 3202};

void contentGameShopHasItsTexts(const char* emberShard)
{
	const CItemManager* items = Singleton<CItemManager>::GetInstance();
	for (u32 id : ContentGameShopItems)
	{
		EXPECT_EQ(id, items->GetItem(id).m_nID) << id;
		EXPECT_NE("npt", items->GetItemUIName(id)) << id;
		EXPECT_NE("", items->GetItemUIDescription(id)) << id;
	}
	// The shards raise a member's figures: shards (class 3) of the percent kind (2).
	for (u32 id : {32101u, 32102u})
		EXPECT_TRUE(ItemId::Class(id) == 3 && ItemId::SubType(id) == 2) << id;
	EXPECT_EQ(emberShard, items->GetItemUIName(32101));
	for (u32 id : ContentGameShopTexts)
		EXPECT_STRNE("", Singleton<CTextManager>::GetInstance()->GetStr(id)) << id;
}

} // namespace

TEST_F(ContentGame, TheShopsWaresAndTheWorldMapsRegionsHaveTheirTexts) { contentGameShopHasItsTexts("Ember Shard"); }

TEST_F(ContentGameFrench, TheShopsWaresAndTheWorldMapsRegionsHaveTheirTexts)
{
	contentGameShopHasItsTexts("Éclat de braise");
}

// The English texts and item names and descriptions spell "armour" one way.
TEST_F(ContentGame, TheEnglishTextsSpellArmourOneWay)
{
	const std::regex american("\\barmor\\b", std::regex::icase);
	const CTextManager* texts = Singleton<CTextManager>::GetInstance();
	for (u32 id = 0; id < 100000; ++id)
		EXPECT_FALSE(std::regex_search(texts->GetStr(id), american)) << id << ": " << texts->GetStr(id);
	const CItemManager* items = Singleton<CItemManager>::GetInstance();
	for (u32 id = 10000; id < 100000; ++id)
	{
		if (items->GetItem(id).m_nID != id)
			continue;
		EXPECT_FALSE(std::regex_search(items->GetItemUIName(id), american)) << id << ": " << items->GetItemUIName(id);
		EXPECT_FALSE(std::regex_search(items->GetItemUIDescription(id), american)) << id;
	}
	EXPECT_EQ("Leather Armour", items->GetItemUIName(11001));
}

TEST_F(ContentGame, TheScriptsStartedLaterAreInThePackAndCompile)
{
	std::vector<std::string> names = {"data/script/battlescript/setcharinfo.lua",
		"data/script/levelscript/demo_field.lua", "data/script/resourcedic_low.lua"};
	for (int id = 1; id < CTutorialManager::TutorialCount; ++id)
		names.push_back(CTutorialManager::GetScript(id));
	lua_State* L = luaL_newstate();
	for (const std::string& name : names)
	{
		u32 length = 0;
		char* text = KResource::getResource("script.pack", name.c_str(), length);
		ASSERT_NE(nullptr, text) << name;
		EXPECT_EQ(0, luaL_loadbuffer(L, text, std::strlen(text), name.c_str())) << name << ": " << lua_tostring(L, -1);
		lua_settop(L, 0);
		delete[] text;
	}
	lua_close(L);
}

TEST_F(ContentGame, EverySoundOfTheTableDecodesThroughTheGamesWaveDecoder)
{
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	ASSERT_NE(nullptr, sound);
	// The names of the sound table, read back from the pack's own copy.
	u32 length = 0;
	char* table = KResource::getResource("script.pack", "data/script/soundinfo.lua", length);
	ASSERT_NE(nullptr, table);
	const std::string text(table);
	delete[] table;
	const std::regex line("SetSoundMap\\(\"([^\"]+)\"");
	std::vector<std::string> names;
	for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
		names.push_back((*it)[1]);
	ASSERT_LE(30u, names.size());
	// Sounds played by file name: the splash screen's and those the screen movies' buttons send.
	std::vector<std::string> paths = {"./data/Sound/soundpack/sfx_menu_confirm.wav"};
	for (const auto& movie : std::filesystem::recursive_directory_iterator(KV_SOURCE_DIR "/content/menus"))
	{
		if (!movie.is_regular_file())
			continue;
		std::ifstream in(movie.path());
		const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const std::regex wav("\"([A-Za-z0-9_]+\\.wav)\"");
		for (std::sregex_iterator it(source.begin(), source.end(), wav), end; it != end; ++it)
			if (std::find(paths.begin(), paths.end(), "./data/Sound/soundpack/" + (*it)[1].str()) == paths.end())
				paths.push_back("./data/Sound/soundpack/" + (*it)[1].str());
	}
	ASSERT_LE(3u, paths.size());
	for (const std::string& name : names)
	{
		EXPECT_LE(0, sound->GetSoundMapID(name)) << name;
		paths.push_back(sound->GetSoundMapResource(name));
	}
	for (const std::string& path : paths)
	{
		const std::vector<u8> bytes = contentGameRead(files(), path.c_str());
		ASSERT_GE(bytes.size(), 44u) << path;
		EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4)) << path;
		EXPECT_EQ(0, std::memcmp(bytes.data() + 8, "WAVE", 4)) << path;
		auvra::DataHandle data = auvra::AuvraUtils::LoadDataSourceFromFile(path.c_str(), 1, 0);
		EXPECT_TRUE(auvra::AuvraEngine::IsValid(data)) << path;
		auvra::AuvraEngine::ReleaseDatasource(data);
	}
}

TEST_F(ContentGame, TheFieldMusicOpensThroughTheNameMapAndTakesBothStates)
{
	ASSERT_NE(nullptr, AuvraSoundManager::s_instance);
	// Only the mapped name exists in the asset folder; the map is read at start-up.
	EXPECT_FALSE(std::filesystem::exists("app/native/data/data/Sound/bgm/Bgm_Field.aun"));
	std::vector<u8> music = contentGameRead(files(), "data/Sound/bgm/Bgm_Field.aun");
	ASSERT_GE(music.size(), 8u);
	EXPECT_EQ(0, std::memcmp(music.data(), "AurN", 4));

	auvra::StreamMemoryBufferParams params = {music.data(), static_cast<int32_t>(music.size()), true, false};
	auvra::DataHandle data = auvra::AuvraEngine::LoadDataSource(0, &params, 3, nullptr, 1);
	ASSERT_TRUE(auvra::AuvraEngine::IsValid(data));
	auvra::EmitterHandle emitter = auvra::AuvraEngine::CreateEmitter(data, 0, nullptr);
	ASSERT_TRUE(auvra::AuvraEngine::IsValid(emitter));
	for (const char* state : {"danger", "calm"})
		auvra::AuvraEngine::SetInteractiveMusicState(emitter, state);
	auvra::AuvraEngine::Stop(emitter, 0.0f);
	auvra::AuvraEngine::ReleaseDatasource(data);

	// A container cut inside its tables is refused by the same decoder.
	music.resize(40);
	params = {music.data(), static_cast<int32_t>(music.size()), true, false};
	auvra::DataHandle cut = auvra::AuvraEngine::LoadDataSource(0, &params, 3, nullptr, 1);
	EXPECT_FALSE(auvra::AuvraEngine::IsValid(cut));
}

TEST_F(ContentGame, TheFunctionsTheGameCallsByNameExistAndRunOutsideABattle)
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	::testing::internal::CaptureStdout();
	// Without fighters the battle library's reads give -1: the answers must still be usable.
	const float damage = scripts->CallFunction_Return_va("CalculateDamage", false, "iiiiiii>", 0, 0, 1, 0, 1, 1, 1);
	const float evade = scripts->CallFunction_Return_va("CalculateEvade", false, "iiiii>", 0, 0, 1, 0, 1);
	const float critical = scripts->CallFunction_Return_va("CalculateCritical", false, "ii>", 0, 0);
	for (const char* name : {"CameraAngleInitialize", "RollBackCameraSetting", "ZadozodRideZavera",
		"ZadozodGetoffZavera"})
		scripts->CallFunction(name, false, 0);
	scripts->CallFunction_va("GetAIAction", false, "ii>", 1, 0);
	scripts->CallFunction_va("Skill_Level_Inspection", false, "sii>", "zadozod", 2, 1);
	scripts->CallFunction_va("PlayerStepSound", false, "ss>", "demo_field", "sn_walk");
	scripts->CallFunction_va("NpcStepSound", false, "ss>", "demo_field", "sn_walk");
	const std::string out = ::testing::internal::GetCapturedStdout();
	for (const char* fault : ContentGameFaults)
		EXPECT_EQ("", contentGameLinesWith(out + Log.text(), fault)) << fault;
	EXPECT_LE(1.0f, damage);
	EXPECT_TRUE(evade == 0.0f || evade == 1.0f) << evade;
	EXPECT_TRUE(critical == 1.0f || critical == 2.0f) << critical;
}

// Each member's level table rises with the level: max HP, max MP, attack and defence never
// fall from one level to the next.
TEST_F(ContentGame, EveryMembersLevelTableRisesWithTheLevel)
{
	const CAbilityLevelManager* levels = Singleton<CAbilityLevelManager>::GetInstance();
	int pairs = 0;
	for (u32 member = 0; member < 8; ++member)
		for (u32 level = 1; level < 99; ++level)
		{
			const GameCommon::SCharStat low = levels->GetAbilityLevel(member, level);
			const GameCommon::SCharStat high = levels->GetAbilityLevel(member, level + 1);
			if (low.MaxHP == 0 || high.MaxHP == 0)
				continue;
			++pairs;
			SCOPED_TRACE("member " + std::to_string(member) + ", level " + std::to_string(level) + " to " +
				std::to_string(level + 1));
			EXPECT_LE(low.MaxHP, high.MaxHP);
			EXPECT_LE(low.MaxMP, high.MaxMP);
			EXPECT_LE(low.Attack, high.Attack);
			EXPECT_LE(low.Defence, high.Defence);
		}
	EXPECT_GE(pairs, 18) << "Zadozod's and Lysty's ten levels";
}
