// CImage's pixels on GDI+: plain pixel buffers, which GDI+ sees only for
// the length of one call (ui/Image.cpp does the rest).
#include "ui/ImageImpl.h"

#include "GdiplusNative.h"

namespace quellor {

std::unique_ptr<CImageImpl> DecodePngImage(std::span<const unsigned char> png, int scale) {
  auto decoded = std::make_shared<DecodedPixelsNative>();
  if (!DecodeImageNative(png.data(), png.size(), *decoded)) return nullptr;
  auto impl = std::make_unique<CImageImpl>();
  // The buffer keeps the decoded rows alive: no copy.
  auto* data = reinterpret_cast<unsigned char*>(decoded->pixels.data());
  impl->pixels = CPixelBuffer::Wrap(data, decoded->width, decoded->height, decoded->width * 4, scale, decoded);
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

std::unique_ptr<CImageImpl> UnpackImage(const PackedPixels& packed, int scale) {
  auto impl = std::make_unique<CImageImpl>();
  impl->pixels = CPixelBuffer::Create(packed.width, packed.height, scale);
  if (impl->pixels == nullptr || !UnpackPixels(packed, impl->pixels->Data())) return nullptr;
  return impl;
}

std::unique_ptr<CImageImpl> CreateImage(int width, int height, int scale) {
  auto impl = std::make_unique<CImageImpl>();
  impl->pixels = CPixelBuffer::Create(width * scale, height * scale, scale);
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

std::unique_ptr<CImageImpl> WrapConstPixels(int width, int height, unsigned char* data) {
  auto impl = std::make_unique<CImageImpl>();
  // The pixels belong to their owner, who outlives the image.
  impl->pixels = CPixelBuffer::Wrap(data, width, height, width * 4, 1, nullptr);
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

// GDI+ keeps nothing of the pixels between its calls.
void PrepareToReadPixels(const CImageImpl&) {}
void PrepareToWritePixels(CImageImpl&) {}

}  // namespace quellor
