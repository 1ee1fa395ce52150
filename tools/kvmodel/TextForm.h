#ifndef KVMODEL_TEXTFORM_H
#define KVMODEL_TEXTFORM_H

#include <string>

#include <tinyxml.h>

namespace kvmodel
{

//! A float as the text form writes it (round-trips exactly).
std::string number(float f);
//! n floats separated by spaces.
std::string numbers(const float* v, unsigned n);
//! A `<blob type="...">values</blob>`.
TiXmlElement blob(const char* type, const std::string& values);
//! One holder element with one child.
TiXmlElement holding(const char* name, const TiXmlElement& child);

} // namespace kvmodel

#endif
