/*
 * Hands out blocks from one array of 32-bit words and takes them back; the headers lie in the
 * array and only the free blocks are listed outside it. Init has to run first. mem_allocate cuts
 * from the low end of a free block, and mem_free joins a returned block with free neighbours on
 * both sides, so two free blocks never touch.
 */
#include "game/data/CMemManager.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

using pelune::s32;
using pelune::u32;

CMemManager CMemManager::m_Inst;

CMemManager::CMemManager() : m_pArena(nullptr), m_nPieceCount(0) {}

CMemManager::~CMemManager()
{
	destroy();
}

bool CMemManager::Init()
{
	if (m_pArena)
		return true;
	m_pArena = static_cast<u32*>(std::calloc(TotalWords, sizeof(u32)));
	if (!m_pArena)
		return false;
	m_pArena[0] = (TotalWords - 1u) | FreeBit;
	m_listFree.assign(1, 0u);
	m_nPieceCount = 1;
	return true;
}

void CMemManager::destroy()
{
	std::free(m_pArena);
	m_pArena = nullptr;
	m_listFree.clear();
	m_nPieceCount = 0;
}

u32 CMemManager::GetLeftSize_Byte() const
{
	u32 words = 0;
	for (u32 header : m_listFree)
		words += sizeOf(header);
	return words * 4u;
}

std::list<u32>::iterator CMemManager::findNode(u32 header)
{
	std::list<u32>::iterator it = m_listFree.begin();
	while (it != m_listFree.end() && *it != header)
		++it;
	return it;
}

void* CMemManager::mem_allocate(std::size_t bytes)
{
	// The piece count is 0 before Init and also while the arena is fully handed out.
	if (bytes == 0 || m_nPieceCount == 0 || bytes > std::size_t(TotalWords) * 4u)
		return nullptr;
	// Rounds up to whole words: 10 bytes take 3.
	const u32 n = static_cast<u32>((bytes + 3u) / 4u);
	std::list<u32>::iterator best = m_listFree.end();
	for (std::list<u32>::iterator it = m_listFree.begin(); it != m_listFree.end(); ++it)
	{
		const u32 size = sizeOf(*it);
		if (size < n || (best != m_listFree.end() && size >= sizeOf(*best)))
			continue;
		best = it;
		if (size == n)
			break;
	}
	if (best == m_listFree.end())
		return nullptr;
	const u32 header = *best;
	const u32 s = sizeOf(header);
	// A rest below 4 words is not split off. With s = 10 and n = 7 the caller gets all 10, and the
	// header records 10 so that mem_free returns them.
	if (s - n < 4u)
	{
		m_pArena[header] = s;
		m_listFree.erase(best);
		--m_nPieceCount;
	}
	else
	{
		// The node is rewritten in place, which keeps address order: header 0 with s = 100 and n =
		// 10 leaves header 11 with 89 words.
		m_pArena[header] = n;
		*best = header + n + 1u;
		m_pArena[*best] = (s - n - 1u) | FreeBit;
	}
	return m_pArena + header + 1u;
}

void CMemManager::mem_free(void* pointer)
{
	if (!pointer)
		return;
	u32* word = static_cast<u32*>(pointer);
	if (!m_pArena || word <= m_pArena || word > m_pArena + TotalWords - 1u)
	{
		std::free(pointer);
		return;
	}
	const u32 h = static_cast<u32>(word - 1 - m_pArena);
	const u32 n = sizeOf(h);
	std::memset(word, 0, std::size_t(n) * sizeof(u32));
	const u32 follower = h + n + 1u;
	std::list<u32>::iterator node;
	if (follower < TotalWords && isFree(follower))
	{
		node = findNode(follower);
		*node = h;
		m_pArena[h] = (n + sizeOf(follower) + 1u) | FreeBit;
		// The swallowed header becomes a data word, and free data words must be 0.
		m_pArena[follower] = 0;
	}
	else
	{
		node = m_listFree.begin();
		while (node != m_listFree.end() && *node < h)
			++node;
		node = m_listFree.insert(node, h);
		++m_nPieceCount;
		m_pArena[h] = n | FreeBit;
	}
	if (node == m_listFree.begin())
		return;
	std::list<u32>::iterator previous = std::prev(node);
	if (*previous + sizeOf(*previous) + 1u != h)
		return;
	m_pArena[*previous] = (sizeOf(*previous) + sizeOf(h) + 1u) | FreeBit;
	m_pArena[h] = 0;
	m_listFree.erase(node);
	--m_nPieceCount;
}
