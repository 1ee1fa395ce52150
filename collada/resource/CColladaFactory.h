#ifndef PELUNE_COLLADA_CCOLLADAFACTORY_H
#define PELUNE_COLLADA_CCOLLADAFACTORY_H

namespace pelune
{
namespace collada
{

// stand-in until the model factory is built
class CColladaFactory
{
public:
	virtual ~CColladaFactory() {}
};

} // namespace collada
} // namespace pelune

#endif
