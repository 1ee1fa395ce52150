#ifndef KVMODEL_JSON_H
#define KVMODEL_JSON_H

#include <map>
#include <string>
#include <vector>

namespace kvmodel
{

//! One JSON value, parsed whole. Lookups of a missing member or element give a null value,
//! so that optional fields read as their defaults.
class CJson
{
public:
	enum EKind
	{
		Null,
		Bool,
		Number,
		String,
		Array,
		Object
	};

	//! Parses text; false with the byte position of the fault in error.
	static bool parse(const std::string& text, CJson& out, std::string& error);

	EKind kind() const { return Kind; }
	bool isNull() const { return Kind == Null; }
	double number(double fallback = 0.0) const { return Kind == Number ? Value : fallback; }
	int integer(int fallback = -1) const;
	const std::string& text() const { return Text; }
	std::size_t size() const { return Kind == Array ? Elements.size() : 0; }
	const CJson& operator[](std::size_t i) const;
	const CJson& operator[](const char* member) const;

private:
	struct SParser;

	EKind Kind = Null;
	double Value = 0.0;
	std::string Text;
	std::vector<CJson> Elements;
	std::map<std::string, CJson> Members;
};

} // namespace kvmodel

#endif
