#pragma once
// The sensor body's texture, compiled into the program as the resource
// ":/TEXTURE/sensor_texture": width and height as little-endian signed 32-bit
// integers, then width x height pixels of red, green, blue, alpha (alpha 0),
// row 0 first (t = 0). The shipped picture is 68 x 86 pixels, 23,400 bytes.

#include <cstddef>
#include <cstdint>

// Bytes of a texture in that layout; data is null when there is none.
struct TextureBytes
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Where LoadSensorTexture finds its bytes. The bytes must stay valid for the
// life of the process (the compiled-in resource does).
using TextureSource = TextureBytes (*)();

// The compiled-in resource.
TextureBytes BuiltInSensorTexture();

// Replaces the source (nullptr restores the compiled-in one) and returns the
// previous one; tests use it to run the scene without a texture.
TextureSource SetSensorTextureSource(TextureSource source);

// Defines the texture in the current context and leaves it bound: a new name
// from glGenTextures, linear filtering (linear within the nearest mipmap level
// when minifying), GL_REPLACE, level 0 and the whole mipmap chain. Without
// bytes nothing is defined and the body shows its plain colour. Returns the
// name, 0 when nothing was loaded.
std::uint32_t LoadSensorTexture();
