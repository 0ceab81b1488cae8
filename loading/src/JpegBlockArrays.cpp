// libjpeg calls these functions from C and reports errors by longjmp, so none
// of them holds an object with a destructor when it raises one.
#include "JpegBlockArrays.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "mosaiku/core/LargeBuffer.h"

// jerror.h needs jpeglib.h before it.
#include <jerror.h>

namespace mosaiku {
namespace {

// The SIMD inverse DCTs read whole blocks with aligned loads.
constexpr std::size_t kBlockAlignment = 64;

struct BlockArray {
  JDIMENSION blocksPerRow = 0;
  JDIMENSION rows = 0;
  JDIMENSION maxRowsAtOnce = 0;
  bool zeroUntilWritten = false;
  JDIMENSION firstUnwrittenRow = 0;
  LargeBuffer memory;  // zeroed, so rows read before any write are zero
  std::vector<JBLOCKROW> rowStarts;
};

}  // namespace

struct JpegBlockArrays::Arrays {
  std::vector<std::unique_ptr<BlockArray>> arrays;
  // libjpeg's own methods, for everything but the block arrays.
  decltype(jpeg_memory_mgr::realize_virt_arrays) realizeOthers = nullptr;
  decltype(jpeg_memory_mgr::free_pool) freePool = nullptr;
  decltype(jpeg_memory_mgr::self_destruct) selfDestruct = nullptr;
};

namespace {

JpegBlockArrays::Arrays& ArraysOf(j_common_ptr info) {
  return *static_cast<JpegBlockArrays::Arrays*>(info->client_data);
}

std::size_t BytesOf(const BlockArray& array) {
  return std::size_t{array.blocksPerRow} * array.rows * sizeof(JBLOCK);
}

extern "C" jvirt_barray_ptr RequestBlockArray(j_common_ptr info, int pool, boolean zeroUntilWritten,
                                              JDIMENSION blocksPerRow, JDIMENSION rows,
                                              JDIMENSION maxRowsAtOnce) {
  if (pool != JPOOL_IMAGE) {
    ERREXIT1(info, JERR_BAD_POOL_ID, pool);  // libjpeg's own rule: arrays live for one picture
  }
  BlockArray* array = nullptr;
  try {
    auto& arrays = ArraysOf(info).arrays;
    array = arrays.emplace_back(std::make_unique<BlockArray>()).get();
  } catch (const std::bad_alloc&) {
  }
  if (!array) {
    ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  }
  array->blocksPerRow = blocksPerRow;
  array->rows = rows;
  array->maxRowsAtOnce = maxRowsAtOnce;
  array->zeroUntilWritten = zeroUntilWritten != FALSE;
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

bool Realize(BlockArray& array) {
  if (!array.rowStarts.empty()) {
    return true;
  }
  array.memory = LargeBuffer::TryAllocateZeroed(BytesOf(array) + kBlockAlignment);
  if (!array.memory.data()) {
    return false;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(array.memory.data());
  auto* blocks =
      reinterpret_cast<JBLOCK*>((address + kBlockAlignment - 1) & ~(kBlockAlignment - 1));
  try {
    array.rowStarts.resize(array.rows);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (JDIMENSION row = 0; row < array.rows; ++row) {
    array.rowStarts[row] = blocks + std::size_t{row} * array.blocksPerRow;
  }
  return true;
}

// All arrays are kept whole in memory: libjpeg has no backing store here, so
// arrays over the memory cap fail as libjpeg's own manager fails them, and
// its own arrays get what is left of the cap.
extern "C" void RealizeArrays(j_common_ptr info) {
  auto& arrays = ArraysOf(info);
  std::size_t bytes = 0;
  for (const auto& array : arrays.arrays) {
    bytes += BytesOf(*array);
  }
  const long cap = info->mem->max_memory_to_use;
  if (cap > 0 && bytes > static_cast<std::size_t>(cap)) {
    ERREXIT(info, JERR_NO_BACKING_STORE);
  }
  for (const auto& array : arrays.arrays) {
    if (!Realize(*array)) {
      ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    }
  }
  if (cap > 0) {
    info->mem->max_memory_to_use = std::max<long>(1, cap - static_cast<long>(bytes));
  }
  arrays.realizeOthers(info);
  info->mem->max_memory_to_use = cap;
}

// libjpeg's rules for whole-picture arrays: a writer goes forward without
// gaps, a reader may look ahead at rows not yet written (zero, when the
// array asked for it).
extern "C" JBLOCKARRAY AccessBlockArray(j_common_ptr info, jvirt_barray_ptr handle,
                                        JDIMENSION startRow, JDIMENSION rowCount,
                                        boolean writable) {
  auto& array = *reinterpret_cast<BlockArray*>(handle);
  const JDIMENSION endRow = startRow + rowCount;
  if (endRow > array.rows || endRow < startRow || rowCount > array.maxRowsAtOnce ||
      array.rowStarts.empty()) {
    ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
  }
  if (array.firstUnwrittenRow < endRow) {
    if (writable && array.firstUnwrittenRow < startRow) {
      ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    }
    if (!writable && !array.zeroUntilWritten) {
      ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    }
    if (writable) {
      array.firstUnwrittenRow = endRow;
    }
  }
  return array.rowStarts.data() + startRow;
}

extern "C" void FreePool(j_common_ptr info, int pool) {
  auto& arrays = ArraysOf(info);
  if (pool == JPOOL_IMAGE) {
    arrays.arrays.clear();
  }
  arrays.freePool(info, pool);
}

extern "C" void SelfDestruct(j_common_ptr info) {
  auto& arrays = ArraysOf(info);
  arrays.arrays.clear();
  arrays.selfDestruct(info);
}

}  // namespace

JpegBlockArrays::JpegBlockArrays() : arrays_(std::make_unique<Arrays>()) {}

JpegBlockArrays::~JpegBlockArrays() = default;

void JpegBlockArrays::InstallIn(j_decompress_ptr info) {
  info->client_data = arrays_.get();
  jpeg_memory_mgr& manager = *info->mem;
  arrays_->realizeOthers = manager.realize_virt_arrays;
  arrays_->freePool = manager.free_pool;
  arrays_->selfDestruct = manager.self_destruct;
  manager.request_virt_barray = RequestBlockArray;
  manager.realize_virt_arrays = RealizeArrays;
  manager.access_virt_barray = AccessBlockArray;
  manager.free_pool = FreePool;
  manager.self_destruct = SelfDestruct;
}

}  // namespace mosaiku
