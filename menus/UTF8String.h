#ifndef KV_MENUS_UTF8STRING_H
#define KV_MENUS_UTF8STRING_H

//! A read-only, character-wise view over a borrowed NUL-terminated UTF-8 text. The view
//! never copies or frees the text. Character sizes come from lead bytes alone; every step is
//! clamped to the text's end, so a lead byte that promises more bytes than remain never
//! reads past the terminator.
class UTF8String
{
public:
	//! A null text is viewed as "".
	explicit UTF8String(const char* text);
	~UTF8String() {}
	UTF8String(const UTF8String&) = delete;
	UTF8String& operator=(const UTF8String&) = delete;

	//! Bytes of the character led by that byte: 1 for 0x01-0x7F, 3 for 0xE0-0xEF, 4 for
	//! 0xF0-0xFF, 2 for any other.
	static int getCharSize(char lead);

	//! The character count (a cut last character counts as one).
	int getLength() const { return m_charCount; }
	int getByteLength() const { return m_byteLength; }
	const char* getText() const { return m_text; }
	//! Byte offset of character i; the byte length at or past the end (0 for i < 0).
	int getCharIndexPoint(int i) const;
	//! Character i as a NUL-terminated text valid until the next call; "" outside the text.
	const char* charAt(int i);
	//! A new heap text (delete[]) of characters start to start + n - 1; null for start < 0;
	//! " " for n <= 0.
	char* getSubString(int start, int n) const;
	//! Bytes of the character starting at that byte offset, clamped to the text's end (0 at
	//! or past the end).
	int charSizeAt(int offset) const;
	//! A new heap text of the bytes [from, to), clamped to the text.
	char* copyBytes(int from, int to) const;

private:
	const char* m_text;
	int m_byteLength;
	int m_charCount;
	char m_charBuffer[5];
};

#endif
