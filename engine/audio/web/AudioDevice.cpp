// The sound output in a browser: a Web Audio context whose processing node asks the mixer for
// each block on the page's main thread (the thread the game runs on; the mixer's ring needs no
// other). Browsers start audio only after the player touched the page, so the context resumes on
// the first tap, click or key. A hidden page is silent until it shows again.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kBufferFrames = 1024;  // a phone's browser drops out with less

struct Output {
    Mixer* mixer = nullptr;
    std::vector<float> block = std::vector<float>(kBufferFrames * 4);
};

// 0 when the browser has no Web Audio, else the context's sample rate. `render(out, frames)` fills
// `frames` mono floats at `rate`; the context's own rate may differ, and the blocks are stretched.
EM_JS(int, fizz_audio_open, (int rate, int frames, Output* output), {
    var Context = typeof AudioContext !== "undefined" ? AudioContext
                : typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null;
    if (!Context) return 0;
    var ctx;
    try { ctx = new Context({sampleRate : rate}); } catch (e) { ctx = new Context(); }
    var node = ctx.createScriptProcessor(frames, 0, 1);
    var audio = {ctx : ctx, node : node, paused : false, unlocked : false};
    var step = rate / ctx.sampleRate, pending = [], pos = 0;
    var pull = function(n) {
        var ptr = Module._fizz_audio_render(output, n);
        return HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n);
    };
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0);
        if (audio.paused) { out.fill(0); return; }
        if (step === 1) { out.set(pull(out.length)); return; }
        // The mixer's samples at its own rate, read out at the context's along straight lines.
        for (var i = 0; i < out.length; ++i, pos += step) {
            var j = Math.floor(pos);
            while (j + 1 >= pending.length) pending.push.apply(pending, Array.from(pull(256)));
            out[i] = pending[j] + (pending[j + 1] - pending[j]) * (pos - j);
        }
        var used = Math.floor(pos);
        pending.splice(0, used);
        pos -= used;
    };
    node.connect(ctx.destination);
    var resume = function() {
        audio.unlocked = true;
        if (!audio.paused && document.visibilityState !== "hidden") ctx.resume();
    };
    ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, {capture : true, passive : true});
    });
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") ctx.suspend();
        else if (audio.unlocked && !audio.paused) ctx.resume();
    });
    Module.fizzAudio = audio;
    return ctx.sampleRate;
});

EM_JS(void, fizz_audio_pause, (int paused), {
    var audio = Module.fizzAudio;
    if (!audio) return;
    audio.paused = !!paused;
    if (paused) audio.ctx.suspend();
    else if (audio.unlocked && document.visibilityState !== "hidden") audio.ctx.resume();
});

EM_JS(void, fizz_audio_close, (), {
    var audio = Module.fizzAudio;
    if (!audio) return;
    audio.node.disconnect();
    audio.node.onaudioprocess = null;
    audio.ctx.close();
    Module.fizzAudio = null;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* fizz_audio_render(Output* output, int frames) {
    if (static_cast<int>(output->block.size()) < frames) output->block.resize(static_cast<std::size_t>(frames));
    output->mixer->Render(output->block.data(), frames);
    return output->block.data();
}

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
    // One output for the page; it lives as long as the page, as the mixer does.
    static Output output;
    output.mixer = &mixer;
    const int rate = fizz_audio_open(mixer.SampleRate(), kBufferFrames, &output);
    if (rate <= 0) {
        Log::Warning("Audio: no sound (this browser has no Web Audio)");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->device_ = 1;
    device->driver_ = "Web Audio";
    Log::Info("Audio: playing through Web Audio at " + std::to_string(rate) + " Hz (mixed at " +
              std::to_string(mixer.SampleRate()) + " Hz), from the first touch of the page");
    return device;
}

void AudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    fizz_audio_pause(paused ? 1 : 0);
}

AudioDevice::~AudioDevice() {
    fizz_audio_close();
}

}  // namespace engine
