#ifndef KV_GAME_DATA_CMEMMANAGER_H
#define KV_GAME_DATA_CMEMMANAGER_H

#include <cstddef>
#include <list>

#include "core/Types.h"

//! A fixed arena of 32-bit words with a best-fit allocator and an address-ordered free
//! list that merges neighbours. Each block is one header word (its data size in words,
//! bit 31 set while free) followed by its data words; free data words are kept at 0.
class CMemManager
{
public:
	static CMemManager m_Inst;

	CMemManager();
	~CMemManager();

	//! Makes the arena one free block; does nothing when it exists already.
	bool Init();
	void* mem_allocate(std::size_t bytes);
	void mem_free(void* pointer);
	bool IsInit() const { return m_nPieceCount != 0; }
	pelune::u32 GetTotalSize_Byte() const { return TotalWords * 4u; }
	pelune::u32 GetLeftSize_Byte() const;
	pelune::s32 GetPieceCount() const { return m_nPieceCount; }
	void destroy();

	static const pelune::u32 TotalWords = 25600000u;

private:
	CMemManager(const CMemManager&) = delete;
	CMemManager& operator=(const CMemManager&) = delete;

	static const pelune::u32 FreeBit = 0x80000000u;
	pelune::u32 sizeOf(pelune::u32 header) const { return m_pArena[header] & ~FreeBit; }
	bool isFree(pelune::u32 header) const { return (m_pArena[header] & FreeBit) != 0; }
	std::list<pelune::u32>::iterator findNode(pelune::u32 header);

	pelune::u32* m_pArena;
	//! Header indexes of the free blocks in address order; end() is the list's sentinel.
	std::list<pelune::u32> m_listFree;
	pelune::s32 m_nPieceCount;
};

#endif
