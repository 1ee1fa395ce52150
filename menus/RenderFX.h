#ifndef KV_MENUS_RENDERFX_H
#define KV_MENUS_RENDERFX_H

#include <cstdarg>
#include <cstdint>

#include "core/Types.h"
#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/hash_functors.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/point.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/character.h"
#include "swfrt/player/root.h"

namespace pelune
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace pelune

namespace swfrt
{
class as_value;
class player;
class player_context;
struct filter;
struct fn_call;
} // namespace swfrt

//! The game's host for one loaded Flash movie: owns the movie's player and running root,
//! advances and draws it, calls ActionScript functions of its timelines, hands fscommands to a
//! listener, finds characters by instance-name path, turns touches into button events and
//! changes texts, frames, colours, positions and textures of its characters. The static side
//! starts and stops the Flash layer for the whole process. Main thread only.
class RenderFX
{
public:
	//! A touch as the caller sees it: screen pixels, the cursor sprite's rotation (radians) and
	//! 0 for a lifted finger, anything else for a finger down.
	struct Cursor
	{
		pelune::f32 x = 0;
		pelune::f32 y = 0;
		pelune::f32 rotation = 0;
		pelune::s32 state = 0;
	};

	//! Event types; each names the ActionScript handler SendEvent calls on the target.
	enum EventType
	{
		EVENT_FOCUS_IN = 0,
		EVENT_FOCUS_OUT = 1,
		EVENT_CLICKED = 2,
		EVENT_INPUT = 3,
		EVENT_PRESS = 4,
		EVENT_DRAG = 5,
		EVENT_RELEASE = 6,
		EVENT_RELEASE_OUTSIDE = 7,
		EVENT_ROLL_OVER = 8,
		EVENT_ROLL_OUT = 9,
		EVENT_DRAG_OVER = 10,
		EVENT_DRAG_OUT = 11,
		EVENT_COUNT = 12
	};

	//! Input behaviour bits (SetInputBehavior).
	enum InputBehavior
	{
		//! A press on empty space keeps the focus; a release anywhere counts as a release.
		INPUT_KEEP_FOCUS = 0x01,
		//! Touches hit-test the whole root movie instead of the context.
		INPUT_HIT_TEST_ROOT = 0x04,
		//! Menu states are enabled and disabled as they are shown and covered.
		INPUT_TOGGLE_MENU_ENABLED = 0x08,
		//! The focus follows the finger only when it goes down.
		INPUT_FOCUS_ON_PRESS = 0x10,
		//! A controller ignores touches while a click animation is pending.
		INPUT_IGNORE_WHILE_CLICK_PENDING = 0x20,
		//! No animation labels, focus events, drag events or pending clicks.
		INPUT_NO_ANIMATIONS = 0x40,
		//! With INPUT_FOCUS_ON_PRESS, a moving finger moves the focus.
		INPUT_FOCUS_ON_DRAG = 0x80
	};

	//! Direction and activation bits of UpdateInput.
	enum InputFlags
	{
		INPUT_UP = 1,
		INPUT_DOWN = 2,
		INPUT_LEFT = 4,
		INPUT_RIGHT = 8,
		INPUT_ACTIVATE = 16
	};

	//! FindCharacters flags.
	enum FindFlags
	{
		FIND_VISIBLE_ONLY = 1,
		FIND_ENABLED_ONLY = 2,
		FIND_NAMED_ONLY = 4
	};

	//! One event for the listener and then the target's ActionScript handler. Positions are
	//! the finger in the target's local twips (0 for focus, input and late click events).
	struct Event
	{
		swfrt::character* target = nullptr;
		const char* name = "";
		pelune::s32 type = EVENT_FOCUS_IN;
		pelune::f32 x = 0;
		pelune::f32 y = 0;
		pelune::s32 state = 0;
		pelune::s32 flags = 0;
		pelune::s32 controller = 0;
		//! Set by the listener to keep the ActionScript handler from running.
		bool handled = false;
	};

	//! Receives the events and fscommands of a movie.
	class EventListener
	{
	public:
		virtual void OnEvent(RenderFX::Event& event) = 0;
		virtual void OnFSCommand(const char* command, const char* args) = 0;
		//! Whether the event may happen at all (a refused focus leaves no focus).
		virtual bool CanHandleEvent(RenderFX::Event& event);

	protected:
		~EventListener() = default;
	};

	//! Touch and focus state of one of the four controllers.
	struct Controller
	{
		//! The last cursor handed in (screen pixels).
		pelune::f32 x = 0;
		pelune::f32 y = 0;
		pelune::f32 rotation = 0;
		pelune::s32 state = 0;
		swfrt::smart_ptr<swfrt::character> focus;
		//! The topmost touchable character under the finger at the previous update.
		swfrt::smart_ptr<swfrt::character> hover;
		//! Moved to the finger at every update; null for none.
		swfrt::smart_ptr<swfrt::character> cursor;
		//! A released button whose "released" or "clicked" animation still plays.
		swfrt::smart_ptr<swfrt::character> pendingClick;
		//! Where the current touch went down.
		swfrt::smart_ptr<swfrt::character> pressed;
		bool enabled = true;

		//! Drops every reference (the cursor copy and the enabled flag stay).
		void releaseCharacters();
	};

	//! What the game hands to the start-up of the Flash layer.
	struct InitializationParameters
	{
		pelune::video::IVideoDriver* videoDriver = nullptr;
		//! Engine texture for an exported bitmap name, or null; registered when not null.
		pelune::video::ITexture* (*textureLoader)(const char* name, int width, int height) = nullptr;
		//! FreeType glyph cache texture.
		int glyphTextureCacheWidth = 1024;
		int glyphTextureCacheHeight = 1024;
		//! Bitmap-font glyph cache texture; made only when both are above 0.
		int bitmapGlyphTextureCacheWidth = 0;
		int bitmapGlyphTextureCacheHeight = 0;
		bool glyphFlag = false;
		pelune::f32 glyphScale = 1.0f;
	};

	//! The characters a FindCharacters call found (no references held).
	class CharacterIterator
	{
	public:
		int size() const { return m_items.size(); }
		bool empty() const { return m_items.size() == 0; }
		swfrt::character* operator[](int index) const { return m_items[index]; }
		void clear() { m_items.resize(0); }
		void push_back(swfrt::character* ch) { m_items.push_back(ch); }
		void release() { m_items.release_buffer(); }

	private:
		swfrt::array<swfrt::character*> m_items;
	};

	//! Named characters of the context by instance name, with their dotted full paths.
	class SearchIndex
	{
	public:
		enum
		{
			MAX_PATH = 256,
			MAX_DEPTH = 32
		};
		struct Entry
		{
			swfrt::character* character;
			//! Instance names from the outermost named ancestor down, joined by ".".
			char path[MAX_PATH];
		};

		SearchIndex() = default;
		~SearchIndex();
		SearchIndex(const SearchIndex&) = delete;
		SearchIndex& operator=(const SearchIndex&) = delete;

		//! The first entry whose full path holds the components of path in order and ends with
		//! the last one; null when none.
		swfrt::character* Find(const char* path) const;
		//! Frees every entry array.
		void Clear();
		//! Appends an entry; false (nothing added) when the path does not fit.
		bool Add(swfrt::character* ch, const char* fullPath);
		int GetNameCount() const { return m_names.size(); }

	private:
		swfrt::hash<swfrt::kx_string, swfrt::array<Entry>*, swfrt::string_hash_functor> m_names;
	};

	//! One pending entry of the level-by-level search: a character and the rest of the path.
	struct DepthSearchEntry
	{
		swfrt::character* character;
		const char* rest;
	};

	//! Work area of Find, reused by every call.
	struct DepthSearchData
	{
		swfrt::array<int> levelStarts;
		swfrt::array<DepthSearchEntry> entries;

		void clear()
		{
			levelStarts.resize(0);
			entries.resize(0);
		}
		void release()
		{
			levelStarts.release_buffer();
			entries.release_buffer();
		}
	};

	enum
	{
		CONTROLLER_COUNT = 4,
		//! Longest text FormatText and FormatHTML accept, terminator included.
		FORMAT_BUFFER_SIZE = 8192
	};

	// Process-wide start-up and shutdown.
	//! One-time start-up: file opener, fscommand and mouse callbacks, natives, the render
	//! handler, the loaders of shapes, fonts, texts, canvases and buttons, the texture loader,
	//! the method tables and the default context. Does nothing while the default context exists.
	static void Initialize(InitializationParameters& parameters);
	//! The Flash player's diagnostics into the engine's log: errors as warnings, the rest as
	//! information (shown by a verbose console only).
	static void LogToEngine(bool error, const char* message);
	//! Old form: no texture loader, no glyph caches, glyph flag on.
	static void Initialize(pelune::video::IVideoDriver* driver);
	//! Only logs that it is no longer used.
	static void InitializeGlyphTextureCache(int width, int height);
	static swfrt::player_context* CreateContext(InitializationParameters& parameters);
	//! Destroys a context made by CreateContext; null is ignored. A context that loaded movies
	//! still use loses its glyph sources at once and is freed once the last of them unloads.
	static void DestroyContext(swfrt::player_context* context);
	static void Finalize();
	static void SetWireFrame(bool on);
	static void SetOrientation(swfrt::orientation_mode mode);

	// Context-wide font and texture operations (null means the default context).
	//! Empties every text field of every movie of the context, drops all fonts and glyph caches.
	static void ClearFonts(swfrt::player_context* context);
	static void ClearGlyphTextureCaches(swfrt::player_context* context);
	static void UnloadTextures(swfrt::player_context* context);
	static void ForceTexturesToVRAM(bool draw, swfrt::player_context* context);

	//! Player callback: a clip takes touches when its name holds "btn" (enabled clips only) or
	//! a mouse handler was assigned to it.
	static bool CanHandleMouseEvent(swfrt::character* ch);

	static swfrt::player_context* s_default_context;

	RenderFX();
	virtual ~RenderFX();
	RenderFX(const RenderFX&) = delete;
	RenderFX& operator=(const RenderFX&) = delete;

	// Virtual slots, in order.
	//! Loads a movie file (null context: the default one). False when it does not load.
	virtual bool Load(const char* path, swfrt::player_context* context);
	virtual void Unload();
	virtual void Update(int milliseconds, bool catchUp);
	//! The touch state machine of one controller (0-3).
	virtual void UpdateCursor(RenderFX::Cursor& cursor, int controller);

	// Movie.
	swfrt::root* GetRoot() const { return m_root.get_ptr(); }
	//! The root's top movie clip, or null.
	swfrt::character* GetFlashRoot() const;
	swfrt::player* GetPlayer() const { return m_player.get_ptr(); }
	void SetContext(swfrt::character* context);
	swfrt::character* GetContext() const { return m_context; }
	const char* GetFileName() const { return m_fileName.c_str(); }
	void SetEventListener(EventListener* listener) { m_eventListener = listener; }
	EventListener* GetEventListener() const { return m_eventListener; }
	void FSCommand(const char* command, const char* args);
	void SetTextBufferingEnabled(bool on);
	void SetAutoLoadGlyphsEnabled(bool on);
	void SetRenderCachingEnabled(bool on);
	void SetViewport(int x, int y, int width, int height);
	void SetBounds(int x, int y, int width, int height, swfrt::scale_mode mode);
	void Render();
	void BeginDisplay();
	void EndDisplay();
	void PreRender();

	// ActionScript bridge.
	//! Calls a function of the target's timeline (its parent's for a text field) with the target
	//! as this. True when the call was made, also when the movie lacks the function.
	bool InvokeASCallback(swfrt::character* target, const char* name, const swfrt::as_value* args, int count);
	bool InvokeASCallback(const char* path, const char* name, const swfrt::as_value* args, int count);
	void SetMember(const char* path, const char* member, const swfrt::as_value& value);
	void SetMember(const char* path, const char* member, int value);
	void SetMember(const char* path, const char* member, const char* value);
	void SetLocalVariable(const char* path, const char* name, const swfrt::as_value& value);
	bool RegisterDisplayCallback(swfrt::character* target, swfrt::display_callback callback, void* user);
	bool RegisterDisplayCallback(const char* path, swfrt::display_callback callback, void* user);

	// Search.
	//! The context's tree, the root movie's tree, then the root movie's target path.
	swfrt::character* Find(const char* path);
	//! The level-by-level search below start; null when either is null.
	swfrt::character* Find(const char* path, swfrt::character* start);
	//! Depth first from start (flags FindFlags); the list is reused by the next call.
	CharacterIterator& FindCharacters(swfrt::character* start, const char* pattern, int flags);
	//! Forgets the cached answers of Find; for code that changes display lists directly.
	void InvalidateFindCache();
	//! Rebuilds the name index of the context's characters and returns it.
	SearchIndex* GetSearchIndex();

	// Touch input and focus.
	void SendEvent(RenderFX::Event& event);
	void SetFocus(swfrt::character* ch, int controller);
	void SetFocus(const char* path, int controller);
	void ResetFocus(int controller);
	//! Key-driven focus moves and activation (InputFlags).
	void UpdateInput(int flags, int controller);
	void SetCursor(const char* path, int controller);
	//! The controller record, null outside 0-3.
	Controller* GetController(int controller);
	void SetControllerEnabled(int controller, bool enabled);
	void SetInputBehavior(int behavior) { m_inputBehavior = behavior; }
	int GetInputBehavior() const { return m_inputBehavior; }
	//! Whether the last touch event was taken by this movie.
	bool getEventResult() const { return m_eventResult; }
	void setEventResult(bool result) { m_eventResult = result; }
	//! Movie pixels to the character's local twips.
	swfrt::point GetLocalPosition(swfrt::character* ch, pelune::f32 x, pelune::f32 y);

	// Character operations.
	void GotoFrame(swfrt::character* target, int frame, bool play);
	void GotoFrame(const char* path, int frame, bool play);
	//! False when the clip has no such label (the play state stays).
	bool GotoFrame(swfrt::character* target, const char* label, bool play);
	bool GotoFrame(const char* path, const char* label, bool play);
	bool PlayAnim(swfrt::character* target, const char* label, int unused = 0);
	bool PlayAnim(const char* path, const char* label, int unused = 0);
	bool IsAnimOver(swfrt::character* target);
	bool IsAnimOver(const char* path);
	int GetFrameCount(swfrt::character* target);
	int GetFrameCount(const char* path);
	void SetText(swfrt::character* target, const char* text, bool html);
	void SetText(const char* path, const char* text, bool html);
	//! printf formatting; a text longer than FORMAT_BUFFER_SIZE - 1 is refused (logged, the
	//! field keeps its text) and false is answered.
	bool FormatText(swfrt::character* target, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool FormatText(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool FormatHTML(swfrt::character* target, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool FormatHTML(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
	//! The field's text; null for anything but a text field.
	const char* GetText(swfrt::character* target);
	const char* GetText(const char* path);
	void SetVisible(const char* path, bool visible);
	void SetEnabled(swfrt::character* target, bool enabled);
	void SetEnabled(const char* path, bool enabled);
	void SetAlpha(const char* path, pelune::f32 alpha);
	pelune::f32 GetAlpha(swfrt::character* ch);
	//! Both 0xAARRGGBB: multipliers are the bytes / 255, offsets the bytes.
	void SetColorTransform(swfrt::character* target, pelune::u32 multiply, pelune::u32 add);
	void SetColorTransform(const char* path, pelune::u32 multiply, pelune::u32 add);
	//! The colour (0xAARRGGBB) of a drop shadow or glow of the character's filters.
	void SetColorFilter(swfrt::character* target, int index, pelune::u32 colour);
	void SetColorFilter(const char* path, int index, pelune::u32 colour);
	//! Pixels; the character's scale, mirroring and rotation stay.
	void SetPosition(swfrt::character* target, int x, int y);
	void SetPosition(const char* path, int x, int y);
	//! The character is replaced by a bitmap of the texture.
	void SetTexture(const char* path, pelune::video::ITexture* texture, bool fitBounds);
	//! Gives the exported bitmap of that name the texture.
	void ReplaceTexture(const char* exportName, pelune::video::ITexture* texture);
	bool PreloadGlyphs(swfrt::character* start);
	int PreloadGlyphs(unsigned short* codes, int count, const char* fontName, int size, bool bold, bool italic,
		const swfrt::filter* filter);
	int PreloadGlyphs(const char* utf8Text, const char* fontName, int size, bool bold, bool italic,
		const swfrt::filter* filter);
	//! Debug listings (flags 1: skip hidden or transparent, 8: skip undrawn).
	void TraceHierarchy(swfrt::character* ch, int flags, int depth);
	void DBG_TraceContextInformation(swfrt::character* ch);

protected:
	CharacterIterator m_found;
	SearchIndex m_searchIndex;
	DepthSearchData m_depthSearch;
	swfrt::smart_ptr<swfrt::player> m_player;
	swfrt::smart_ptr<swfrt::root> m_root;
	swfrt::character* m_context;
	swfrt::kx_string m_fileName;
	Controller m_controllers[CONTROLLER_COUNT];
	int m_inputBehavior;
	EventListener* m_eventListener;
	bool m_eventResult;

private:
	//! A remembered answer of Find(path).
	struct FindCacheEntry
	{
		swfrt::kx_string path;
		swfrt::weak_ptr<swfrt::character> result;
		bool found;
	};

	static void fscommand_callback_handler(swfrt::character* movie, const char* command, const char* args);
	static void NativeGetLangIndex(const swfrt::fn_call& fn);

	swfrt::character* findUncached(const char* path);
	void findCharactersFrom(swfrt::character* ch, const char* pattern, int flags);
	bool setTextFormatted(swfrt::character* target, bool html, const char* format, va_list args);
	void sendTouchEvent(int type, swfrt::character* target, float x, float y, int state, int controller,
		bool ask);
	void traceCharacter(swfrt::character* ch, int flags, int depth);
	//! Clicks whose animation reached a stop are sent.
	void completePendingClicks();

	swfrt::array<FindCacheEntry> m_findCache;
	swfrt::character* m_findCacheContext;
	//! Above 0 while scripts or frames of this movie run: Find then walks without the cache.
	int m_scriptsRunning;
};

#endif
