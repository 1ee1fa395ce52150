/*
 * Keeps the player's settings in shared static storage and moves them to and from a small binary
 * file. Construction sets defaults and then loads, and destruction saves. Setters and loading both
 * pass through store, which refuses a value outside its setting's range, so the saved values have
 * already been checked.
 */
#include "menus/GameOption.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "auvra/game/AuvraSoundManager.h"
#include "core/os.h"

namespace
{

// Indexed by EValue in store, so the order here must follow that enum.
const char* const s_optionValueNames[] = {"music volume", "effects volume", "voice", "full party control",
	"game tips", "battle speed", "joystick sensitivity", "language", "joystick side"};

uint32_t optionWord(const unsigned char* bytes)
{
	// The top byte is cast before its shift, because a byte of 128 or more shifted by 24 would not
	// fit a signed int.
	return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void putOptionWord(unsigned char* bytes, uint32_t value)
{
	// Lowest byte first on any machine: version 4 is written as 4, 0, 0, 0.
	for (int i = 0; i < 4; ++i)
		bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

GameOption::GameOption()
{
	setDefaults();
	DoLoadOption();
}

GameOption::GameOption(const std::string& folder) : m_strSaveDirectory(folder)
{
	// Runs before loading, since a missing or ignored file leaves the values as they are.
	setDefaults();
	DoLoadOption();
}

GameOption::~GameOption() { DoSaveOption(); }

// Because the values are static, making another GameOption resets them for each existing one too,
// until its own load runs.
void GameOption::setDefaults()
{
	const int defaults[VALUE_COUNT] = {3, 3, 1, 0, 0, 3, 2, 0, 0};
	for (int i = 0; i < VALUE_COUNT; ++i)
		s_values[i] = defaults[i];
}

std::string GameOption::GetFilePath() const { return m_strSaveDirectory + "/KV_Option.sav"; }

// The volume, speed and sensitivity limits are inclusive, while LanguageCount is exclusive: speed
// 8 passes, language 9 does not. Settings without a case are switches that take 0 or 1.
bool GameOption::inRange(int which, int value)
{
	switch (which)
	{
	case MUSIC:
	case FX:
		return value >= 0 && value <= MaxVolume;
	case BATTLE_SPEED:
		return value >= 0 && value <= MaxBattleSpeed;
	case JOYSTICK_SENS:
		return value >= 0 && value <= MaxJoystickSens;
	case LANGUAGE:
		return value >= 0 && value < LanguageCount;
	default:
		return value == 0 || value == 1;
	}
}

bool GameOption::store(int which, int value)
{
	if (!inRange(which, value))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "options: %s %d is out of range, kept %d",
			s_optionValueNames[which], value, s_values[which]);
		return false;
	}
	s_values[which] = value;
	return true;
}

void GameOption::setMusicVolume(int level)
{
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "-----------> SOUND VOLUME------------------11111111111111---------------------> : %d", level);
	store(MUSIC, level);
}

void GameOption::setFXVolume(int level)
{
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "-----------> SOUND VOLUME------------------222222222222---------------------> : %d", level);
	store(FX, level);
}

int GameOption::DoLoadOption()
{
	const std::string path = GetFilePath();
	std::FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return 0;
	// One byte more than the record tells a longer file from a whole one.
	unsigned char bytes[FileSize + 1] = {};
	const std::size_t got = std::fread(bytes, 1, sizeof(bytes), f);
	std::fclose(f);
	// A file of 41 bytes or more reads as 41 and is refused like a short one.
	if (got != FileSize)
		pelune::os::Printer::logf(pelune::ELL_WARNING, "options: %s is not a %u-byte file, ignored", path.c_str(),
			FileSize);
	else if (optionWord(bytes) != FileVersion)
		pelune::os::Printer::logf(pelune::ELL_WARNING, "options: %s is of version %u, ignored", path.c_str(),
			optionWord(bytes));
	else
	{
		// Value i starts at byte 4 + 4 * i, so the last, i = 8, fills bytes 36 to 39. The signed
		// cast turns stored 0xFFFFFFFF into -1, which store refuses.
		for (int i = 0; i < VALUE_COUNT; ++i)
			store(i, static_cast<int32_t>(optionWord(bytes + 4 + 4 * i)));
		// The sound manager may not exist yet when the options are loaded.
		if (AuvraSoundManager::s_instance)
			AuvraSoundManager::s_instance->SetOptVolume(static_cast<float>(s_values[MUSIC]));
		return 1;
	}
	return 0;
}

int GameOption::DoSaveOption()
{
	unsigned char bytes[FileSize] = {};
	putOptionWord(bytes, FileVersion);
	for (int i = 0; i < VALUE_COUNT; ++i)
		putOptionWord(bytes + 4 + 4 * i, static_cast<uint32_t>(s_values[i]));
	// The save folder is made on the first save.
	::mkdir(m_strSaveDirectory.c_str(), 0755);
	const std::string path = GetFilePath();
	const std::string temporary = path + ".tmp";
	std::FILE* f = std::fopen(temporary.c_str(), "wb");
	if (!f)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "options: cannot write %s", temporary.c_str());
		return 0;
	}
	const bool written = std::fwrite(bytes, 1, FileSize, f) == FileSize;
	// Closing flushes buffered data, so a full disk may show up only here; the file is renamed
	// only if both steps succeeded.
	const bool closed = std::fclose(f) == 0;
	if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
	{
		std::remove(temporary.c_str());
		pelune::os::Printer::logf(pelune::ELL_WARNING, "options: cannot save %s", path.c_str());
		return 0;
	}
	return 1;
}
