/*
 * Runs global loading as a numbered sequence, doing one step per call so that control returns to
 * the caller between steps. Steps up to 10 are passed to the application's Init_Followup; the
 * later ones bring up the Flash layer, language, items, sound, driver options, world and battle
 * managers, then hand over to child state 3. m_nProcStep carries the position from call to call,
 * and the order matters because later steps use what earlier ones created. The helpers build the
 * voice map, read the version word and turn a capability level into drawing globals.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/state/GameState.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/IDevice.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/KResource.h"
#include "game/data/VariableRes.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CTrophyProc.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_Splash.h"
#include "scene/CSceneManager.h"
#include "swfrt/player/player.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;

namespace
{

const char* const GlobalLoadingVoiceTable = "data/odsbinary/TEXT_VALUE.she";
const char* const GlobalLoadingVersionFile = "version.txt";
//! The writable folder's options file, whose presence decides where the language comes from.
const char* const GlobalLoadingOptionFile = "data/KV_Option.sav";
//! The last numbered step; the hand-over.
const int GlobalLoadingHandOverStep = 90;
const u32 GlobalLoadingDrawBatching = 0x100;

//! The Flash layer's own handler, which hands a command to its movie's screen.
swfrt::fscommand_callback s_GlobalLoadingMovieCommands = nullptr;

//! Prints every fscommand of a movie, then hands it on to the movie's screen.
void globalLoadingLogMovieCommand(swfrt::character* movie, const char* command, const char* args)
{
	// Either string may be null, and passing null to %s is undefined, so an empty string stands in
	// for the log only; the forwarded call gets the original pointers.
	os::Printer::logf(ELL_INFORMATION, "   [qdr] fscommand \"%s\" \"%s\"\n", command ? command : "", args ? args : "");
	std::fflush(stdout);
	if (s_GlobalLoadingMovieCommands)
		s_GlobalLoadingMovieCommands(movie, command, args);
}

bool globalLoadingFileExists(const char* path)
{
	// Opening for reading is the test itself, so a file that exists but can't be read counts as
	// absent.
	std::FILE* f = std::fopen(path, "rb");
	if (!f)
		return false;
	std::fclose(f);
	return true;
}

} // namespace

// Maps a row number to a voice file name, for rows whose file can be opened. If getFileName yields
// "xxhit.ogg" for row 7, voices[7] becomes "hit.ogg". Skipped rows leave gaps, so look keys up
// instead of counting on a continuous range. Entries already in the map are not cleared, and true
// means only that the table loaded, even if no file was found.
bool GameState::BuildVoiceTable(io::IFileSystem* fileSystem, const char* table, std::map<u32, std::string>& voices)
{
	XMLData_* data = KResource::getXmlFile(table);
	if (!data)
	{
		os::Printer::log("Voice table not loaded", table ? table : "", ELL_ERROR);
		return false;
	}
	for (s32 row = 0; row < data->rows; ++row)
	{
		const char* text = GameCommon::getFileName(KResource::readStr(data, row, 0));
		// The stored name carries a two-character prefix; a shorter text names no file.
		if (!text || std::strlen(text) < 2 || !fileSystem)
			continue;
		const char* name = text + 2;
		if (io::IReadFile* file = fileSystem->createAndOpenFile(name))
		{
			// The file is opened just to prove it exists. The map's std::string copies the
			// characters, so the entry stays valid after the table is freed below.
			voices[static_cast<u32>(row)] = name;
			file->drop();
		}
	}
	KResource::freeXMLfile(data);
	return true;
}

// Copies the first whitespace-delimited word of the file into text, always terminated on success.
// False leaves the buffer untouched; a blank file gives true and an empty string.
bool GameState::ReadVersionText(const char* path, char* text, std::size_t size)
{
	if (!path || !text || size == 0)
		return false;
	std::FILE* f = std::fopen(path, "r");
	if (!f)
		return false;
	std::string word;
	// Kept as int so that EOF stays distinct from every byte value and isspace gets an argument in
	// its permitted range.
	int c = std::fgetc(f);
	while (c != EOF && std::isspace(c))
		c = std::fgetc(f);
	while (c != EOF && !std::isspace(c))
	{
		// Leaves room for the terminator: with size 4, "1.2.3" is stored as "1.2" and the
		// remaining characters are read and dropped.
		if (word.size() + 1 < size)
			word += static_cast<char>(c);
		c = std::fgetc(f);
	}
	std::fclose(f);
	std::memcpy(text, word.c_str(), word.size() + 1);
	return true;
}

void GameState::ApplyDeviceCapability(int capability)
{
	switch (capability)
	{
	case 0:
		g_CLIP_DISTANCE = 2000.0f;
		break;
	case 1:
		g_CLIP_DISTANCE = 3000.0f;
		break;
	case 2:
		os::Printer::log("   [qdr] high capabilities ENABLED.", ELL_INFORMATION);
		g_CLIP_DISTANCE = 4000.0f;
		break;
	default:
		// An unknown level returns before the fog flag is set, so both globals keep their earlier
		// values.
		return;
	}
	g_FOG_USE_ENABLE = true;
}

void GameState::Update_Global_Loading()
{
	const int step = m_nProcStep;
	if (step <= 10)
	{
		// Advanced before the call, while Init_Followup still receives the old number held in
		// step.
		++m_nProcStep;
		m_pApp->Init_Followup(step);
		return;
	}
	IAppBase* app = IAppBase::Get();
	MenuMgr* menus = m_pApp->getMenuMgr();
	video::IVideoDriver* driver = m_pApp->getDriver();
	switch (step)
	{
	case 11:
		// The Flash layer and the screens are made once, whichever step gets to them first.
		if (!m_pApp->m_bFlashStarted)
		{
			RenderFX::InitializationParameters flash;
			flash.videoDriver = driver;
			flash.textureLoader = MenuMgr::SwfTextureLoader;
			flash.glyphTextureCacheWidth = 1024;
			flash.glyphTextureCacheHeight = 1024;
			flash.bitmapGlyphTextureCacheWidth = 0;
			flash.bitmapGlyphTextureCacheHeight = 0;
			flash.glyphFlag = false;
			flash.glyphScale = 1.0f;
			RenderFX::Initialize(flash);
			m_pApp->m_bFlashStarted = true;
			s_GlobalLoadingMovieCommands = swfrt::get_fscommand_callback();
			// If the logger is already registered, keeping it as the forwarding target would make
			// it call itself without end. The current callback must also be fetched before
			// registering, or the movie handler would be lost.
			if (s_GlobalLoadingMovieCommands == globalLoadingLogMovieCommand)
				s_GlobalLoadingMovieCommands = nullptr;
			swfrt::register_fscommand_callback(globalLoadingLogMovieCommand);
		}
		if (menus)
			for (int slot : MenuMgr::BuildOrder)
				if (!menus->getSlot(slot))
					menus->LoadSwf(slot);
		break;
	case 12:
	{
		int language;
		if (!globalLoadingFileExists(GlobalLoadingOptionFile))
		{
			os::Printer::log("   [qdr] language pending...", ELL_INFORMATION);
			language = getTabletLanguage();
		}
		else
			language = GameOption::getLanguage();
		Singleton<CItemManager>::GetInstance()->Init(app);
		Singleton<CItemManager>::GetInstance()->Set("data/odsbinary/ITEM_VALUE.she");
		if (menus)
			menus->SetLocalization(language, true);
		break;
	}
	case 13:
		AdjustOption(true);
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		{
			sound->Ipod_GlobalLoading();
			sound->Update(0);
			sound->PlayMusicName("Bgm_Main", true, false);
		}
		resetForWorld();
		setAmbientColor(255, 255, 255);
		setRaceHandle(0.0f);
		setRaceSpeed(5.0f);
		break;
	case 14:
		enableMenuRender();
		// With no device the file system is null: the table is still read, but no voice is added.
		BuildVoiceTable(m_pApp->getDevice() ? m_pApp->getDevice()->getFileSystem() : nullptr, GlobalLoadingVoiceTable,
			m_mapVoiceFile);
		break;
	case 15:
		ApplyDeviceCapability(VariableRes::s_DeviceCapability);
		break;
	case 16:
		if (driver)
		{
			driver->setOption(GlobalLoadingDrawBatching, true);
			driver->setClearColor(m_LevelClearColor);
			driver->setDepthTestEnable(true);
		}
		if (scene::CSceneManager* sceneManager = m_pApp->getSceneMgr())
			sceneManager->setCullingEnabled(true);
		break;
	case 17:
		Singleton<VariableRes>::GetInstance()->Load(VariableRes::TableFile);
		ReadVersionText(GlobalLoadingVersionFile, m_pApp->m_szVersionText, sizeof(m_pApp->m_szVersionText));
		break;
	case 19:
		m_pWorldMapMgr = new CWorldMapManager(app);
		m_pPhysicsWorld = new CPhysicalWorld();
		Singleton<CEffectManager>::GetInstance()->Init(app);
		m_pBattleMgr = new CBattleManager(app);
		Singleton<CAbilityLevelManager>::GetInstance()->Init(app);
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");
		Singleton<CInventory>::GetInstance()->Init(app);
		Singleton<CItemShardManager>::GetInstance()->Init(app);
		break;
	case 20:
		if (menus)
			menus->setUIProcessEnable(MenuMgr::SlotMainMenu, 1);
		break;
	case 21:
		// A level name chosen earlier is kept; city1 is only the fallback.
		if (m_strLevelName.empty())
			m_strLevelName = "city1";
		CTrophyProc::GetInstance()->DoThophLoad();
		AdjustOption(true);
		break;
	case 22:
		// The cast gives null for a missing splash or one of another type, and the step then
		// passes without doing anything.
		if (UI_Splash* splash = menus ? dynamic_cast<UI_Splash*>(menus->getSplash()) : nullptr)
		{
			splash->init();
			splash->setEnableTouch();
		}
		break;
	case 23:
		// Capability 0 goes on to 24 and walks through the empty steps up to 89, one per call,
		// before the hand-over; other levels jump straight to 90. Returning skips the increment
		// below, which would turn 90 into 91 and miss the hand-over case.
		m_nProcStep = VariableRes::s_DeviceCapability != 0 ? GlobalLoadingHandOverStep : 24;
		return;
	case GlobalLoadingHandOverStep:
		Set_Child_State(3);
		// Returning here keeps the counter at 0, so the next sequence to use it starts from its
		// first step.
		m_nProcStep = 0;
		return;
	default:
		break;
	}
	// Numbers without a case, such as 18, also arrive here and simply use up one call.
	++m_nProcStep;
}
