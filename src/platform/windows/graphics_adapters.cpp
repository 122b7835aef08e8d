#include "platform/graphics_adapters.h"

#include <dxgi.h>

#include "platform/windows/wide_text.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

// Releases a COM interface when it goes out of use.
template <typename Interface>
struct Released {
  Interface* pointer = nullptr;
  Released() = default;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (pointer != nullptr) pointer->Release();
  }
};

}  // namespace

// Each adapter by its description, as the driver names it; the software rasterizer that
// Windows always lists is left out.
std::vector<GraphicsAdapter> read_graphics_adapters() {
  std::vector<GraphicsAdapter> adapters;
  Released<IDXGIFactory1> factory;
  if (FAILED(::CreateDXGIFactory1(__uuidof(IDXGIFactory1),
                                  reinterpret_cast<void**>(&factory.pointer)))) {
    return adapters;
  }
  for (UINT index = 0;; ++index) {
    Released<IDXGIAdapter1> adapter;
    if (factory.pointer->EnumAdapters1(index, &adapter.pointer) != S_OK) break;
    DXGI_ADAPTER_DESC1 description{};
    if (FAILED(adapter.pointer->GetDesc1(&description)) ||
        (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0) {
      continue;
    }
    const std::wstring_view name(
        description.Description,
        ::wcsnlen(description.Description, std::size(description.Description)));
    adapters.push_back({.name = trimmed(to_utf8(name)),
                        .vendor_id = static_cast<std::uint16_t>(description.VendorId),
                        .device_id = static_cast<std::uint16_t>(description.DeviceId),
                        .video_memory = description.DedicatedVideoMemory});
  }
  return adapters;
}

}  // namespace velka::platform
