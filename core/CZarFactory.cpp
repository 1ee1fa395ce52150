/*
 * Points s_instance, null at first, at the factory constructed last.
 */
#include "core/CZarFactory.h"

namespace pelune
{

CZarFactory* CZarFactory::s_instance = nullptr;

CZarFactory::CZarFactory() { s_instance = this; }

CZarFactory::~CZarFactory() {}

} // namespace pelune
