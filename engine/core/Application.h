#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };
std::string_view ToString(RuntimePlatform platform);

// What the application is and does. Everything here belongs to the current runtime: without one
// the defaults below are read and changes are dropped.
class Application {
public:
    // Package-style identifier of the application ("com.tovani.fizz").
    static const std::string& Identifier();
    static void SetIdentifier(std::string id);
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform();
    // Frames per second the frame pacing aims for; -1 means as fast as the display allows.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // False only in authoring tools (content validation): components skip play-only work.
    static bool IsPlaying();
    static void SetPlaying(bool playing);
};

}  // namespace engine
