#pragma once
// The caches of an Escher tree: the drawing group's picture store and Dgg, and for a sheet's
// drawing its Dg, solver, patriarch and four non-owning indexes of anchors, shapes, client
// data and picture properties. Records enter their cache when they are made and leave it
// when they are freed (not one by one while the whole drawing is freed).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace foliant {

class TEscherBStoreRecord;
class TEscherClientAnchorRecord;
class TEscherClientDataRecord;
class TEscherDgRecord;
class TEscherDggRecord;
class TEscherOPTRecord;
class TEscherSPRecord;
class TEscherSolverContainerRecord;
class TEscherSpgrContainerRecord;
struct TAnchorChange;

struct TEscherDwgGroupCache {
  TEscherBStoreRecord* BStore = nullptr;
  TEscherDggRecord* Dgg = nullptr;
};

// Records in the order they entered. Removing many at once (a block of rows deleted)
// goes through a batch, which applies the removals in one pass at its end.
template <typename T>
class TEscherRecordCache {
public:
  virtual ~TEscherRecordCache() = default;
  [[nodiscard]] std::size_t Count() const { return m_items.size(); }
  [[nodiscard]] T* Items(std::size_t index) const { return m_items.at(index); }
  [[nodiscard]] const std::vector<T*>& All() const { return m_items; }

  virtual void Add(T* record) { m_items.push_back(record); }
  void Remove(T* record) {
    if (m_batchDepth > 0) {
      m_removed.insert(record);
      return;
    }
    const auto found = std::find(m_items.rbegin(), m_items.rend(), record);
    if (found != m_items.rend()) {
      m_items.erase(std::next(found).base());
    }
  }
  void BeginBatch() { ++m_batchDepth; }
  void EndBatch() {
    if (m_batchDepth > 0 && --m_batchDepth == 0 && !m_removed.empty()) {
      std::erase_if(m_items, [this](T* item) { return m_removed.contains(item); });
      m_removed.clear();
    }
  }

protected:
  std::vector<T*> m_items;

private:
  int m_batchDepth = 0;
  std::unordered_set<T*> m_removed;
};

class TEscherAnchorCache final : public TEscherRecordCache<TEscherClientAnchorRecord> {
public:
  // Every anchor's AdjustAnchor.
  void AdjustAnchors(const TAnchorChange& change);
};

// Sp records, searched by shape id; sorted on demand (adding clears the sorted flag).
class TEscherShapeCache final : public TEscherRecordCache<TEscherSPRecord> {
public:
  void Add(TEscherSPRecord* record) override;
  // Binary search by shape id (unsigned), sorting first when needed; Index is the match or
  // where the id would be.
  [[nodiscard]] bool Find(std::uint32_t shapeId, std::size_t& index);
  void Sort();

private:
  bool m_sorted = true;
};

class TEscherObjCache final : public TEscherRecordCache<TEscherClientDataRecord> {};
class TEscherOPTCache final : public TEscherRecordCache<TEscherOPTRecord> {};

struct TEscherDwgCache {
  bool Destroying = false;
  std::uint16_t MaxObjId = 0;
  TEscherDgRecord* Dg = nullptr;
  TEscherSolverContainerRecord* Solver = nullptr;
  TEscherSpgrContainerRecord* Patriarch = nullptr;
  std::unique_ptr<TEscherAnchorCache> AnchorCache;
  std::unique_ptr<TEscherShapeCache> ShapeCache;
  std::unique_ptr<TEscherObjCache> ObjCache;
  std::unique_ptr<TEscherOPTCache> OPTCache;

  void CreateCaches();
  void DestroyCaches();
  void BeginBatch();
  void EndBatch();
};

// Opens a batch on every cache of a drawing for the life of the object.
class TEscherCacheBatch {
public:
  explicit TEscherCacheBatch(TEscherDwgCache& cache) : m_cache(cache) { m_cache.BeginBatch(); }
  ~TEscherCacheBatch() { m_cache.EndBatch(); }
  TEscherCacheBatch(const TEscherCacheBatch&) = delete;
  TEscherCacheBatch& operator=(const TEscherCacheBatch&) = delete;

private:
  TEscherDwgCache& m_cache;
};

} // namespace foliant
