#ifndef KV_GAME_WORLD_USERPROPERTIES_H
#define KV_GAME_WORLD_USERPROPERTIES_H

#include <map>
#include <string>

//! The key and value pairs of a model node's user-property text: one "key=value" a line.
//! A key is the first run of bytes from its first letter or digit up to white space; a
//! value is the rest of the line as it stands (a carriage return included), or the part
//! between "%22" marks when it holds one. A later line overwrites an earlier key.
class UserProperties
{
public:
	typedef std::map<std::string, std::string> PropertyMap;

	//! Parses the text when it is not null.
	explicit UserProperties(const char* text);
	virtual ~UserProperties();

	//! Sets the key to a copy of the value.
	void AddProperty(const char* key, const char* value);
	//! The value of the key, or "" when it is absent; valid until this object changes.
	const char* GetProperty(const char* key) const;
	//! Where an absent key must be told from an empty value.
	const PropertyMap& GetProperties() const { return m_mapProperties; }

private:
	void _ParseProperties(const char* text);
	void _ParseLine(char* line);
	void _ParseKeyValue(char* key, char* value);

	PropertyMap m_mapProperties;
};

#endif
