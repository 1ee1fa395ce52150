#ifndef KV_MENUS_GAMEOPTION_H
#define KV_MENUS_GAMEOPTION_H

// stand-in until menus is built
//! The player's options; only the language is read so far (0 English .. 8 Portuguese).
class GameOption
{
public:
	static int getLanguage() { return s_Language; }
	static void setLanguage(int language) { s_Language = language; }

private:
	static inline int s_Language = 0;
};

#endif
