#include "gui/view3d/SensorTexture.h"

#include "gui/view3d/GlHeaders.h"

#include <QResource>

namespace {

TextureSource g_source = BuiltInSensorTexture;

std::int32_t ReadInt32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

TextureBytes BuiltInSensorTexture()
{
    // Stored uncompressed, so the bytes are mapped in place and never copied.
    static const QResource resource(QStringLiteral(":/TEXTURE/sensor_texture"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return {resource.data(), static_cast<std::size_t>(resource.size())};
}

TextureSource SetSensorTextureSource(TextureSource source)
{
    const TextureSource previous = g_source;
    g_source = source ? source : BuiltInSensorTexture;
    return previous;
}

std::uint32_t LoadSensorTexture()
{
    const TextureBytes bytes = g_source();
    if (!bytes.data || bytes.size < 8)
        return 0;
    const std::int32_t width = ReadInt32(bytes.data);
    const std::int32_t height = ReadInt32(bytes.data + 4);
    const unsigned char* pixels = bytes.data + 8;
    // The size is not checked against 8 + 4 x width x height: the bytes are
    // our own, compiled in, and a test checks them.

    // The name comes from the library: Qt composes the window in contexts
    // that share texture names with ours and already holds low names (1 is
    // taken when the view first shows inside a window), so a name counted by
    // hand would clobber Qt's texture or have ours clobbered.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Level 0 at its own size first; the mipmap builder then scales the picture
    // to powers of two and defines every level, so the texture is complete
    // even where a 68 x 86 level 0 is refused.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}
