/*
 * Formats floats as text and wraps text in small TinyXML elements, which are returned by value.
 */
#include "TextForm.h"

#include <cstdio>

namespace kvmodel
{

std::string number(float f)
{
	char b[32];
	// Nine significant digits tell any two finite floats apart; even -1.17549435e-38 fits the
	// buffer easily.
	std::snprintf(b, sizeof(b), "%.9g", f);
	return b;
}

std::string numbers(const float* v, unsigned n)
{
	std::string s;
	for (unsigned i = 0; i < n; ++i)
		s += (i ? " " : "") + number(v[i]);
	return s;
}

TiXmlElement blob(const char* type, const std::string& values)
{
	TiXmlElement b("blob");
	b.SetAttribute("type", type);
	if (!values.empty())
		b.InsertEndChild(TiXmlText(values.c_str()));
	return b;
}

TiXmlElement holding(const char* name, const TiXmlElement& child)
{
	TiXmlElement h(name);
	h.InsertEndChild(child);
	return h;
}

} // namespace kvmodel
