// The key-value store in a browser: one item of the page's local storage per key, named
// "<store path>:<key>", so that the path that names the database on a desktop names the store
// here. Local storage is synchronous and kept across reloads and browser restarts; each write
// replaces one item whole, so a closed tab leaves the old value or the new one. Keys and values are
// bytes: each byte is kept as one character, so any text comes back exactly as it was written.
// OpenInMemory keeps its items in a map of the page instead, gone with the store.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/io/KeyValueStore.h"

namespace engine {

namespace {

// Each call answers 0 on success, else the browser's reason in `error` (freed by the caller).
// The items of store `space` are in local storage unless it is one of the page's memory maps.
EM_JS(void, fizz_store_init, (), {
    Module.fizzStore = Module.fizzStore || {
        memory : new Map(),
        text : function(ptr, length) {
            var s = "";
            for (var i = 0; i < length; i += 8192)
                s += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(length, i + 8192)));
            return s;
        },
        bytes : function(s) {
            var ptr = _malloc(s.length + 1);
            for (var i = 0; i < s.length; ++i) HEAPU8[ptr + i] = s.charCodeAt(i) & 255;
            HEAPU8[ptr + s.length] = 0;
            return ptr;
        },
        fail : function(error, e) {
            var message = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
            var n = lengthBytesUTF8(message) + 1;
            var p = _malloc(n);
            stringToUTF8(message, p, n);
            HEAPU32[error >> 2] = p;
            return 1;
        },
        // The page's local storage; a run outside a page (Node, for the benchmarks) brings its own.
        local : function() { return (typeof window !== "undefined" ? window : globalThis).localStorage; },
        area : function(space) { return Module.fizzStore.memory.get(space) || Module.fizzStore.local(); }
    };
});

EM_JS(int, fizz_store_open, (const char* space, int inMemory, char** error), {
    var s = Module.fizzStore;
    try {
        if (inMemory) {
            var items = new Map();
            s.memory.set(UTF8ToString(space), {
                getItem : function(k) { return items.has(k) ? items.get(k) : null; },
                setItem : function(k, v) { items.set(k, v); },
                removeItem : function(k) { items.delete(k); },
                keys : function() { return Array.from(items.keys()); }
            });
            return 0;
        }
        // Reading it proves it can be used: a browser that refuses storage throws here.
        s.local().getItem("");
        return 0;
    } catch (e) {
        return s.fail(error, e);
    }
});

EM_JS(void, fizz_store_close, (const char* space), { Module.fizzStore.memory.delete(UTF8ToString(space)); });

// *value is the item's bytes with *length, or null when missing.
EM_JS(int, fizz_store_get, (const char* space, const char* key, int keyLength, char** value, int* length, char** error), {
    var s = Module.fizzStore;
    try {
        var v = s.area(UTF8ToString(space)).getItem(UTF8ToString(space) + ":" + s.text(key, keyLength));
        HEAPU32[value >> 2] = v === null ? 0 : s.bytes(v);
        HEAP32[length >> 2] = v === null ? 0 : v.length;
        return 0;
    } catch (e) {
        return s.fail(error, e);
    }
});

EM_JS(int, fizz_store_set, (const char* space, const char* key, int keyLength, const char* value, int valueLength, char** error), {
    var s = Module.fizzStore;
    try {
        s.area(UTF8ToString(space)).setItem(UTF8ToString(space) + ":" + s.text(key, keyLength), s.text(value, valueLength));
        return 0;
    } catch (e) {
        return s.fail(error, e);
    }
});

EM_JS(int, fizz_store_delete, (const char* space, const char* key, int keyLength, char** error), {
    var s = Module.fizzStore;
    try {
        s.area(UTF8ToString(space)).removeItem(UTF8ToString(space) + ":" + s.text(key, keyLength));
        return 0;
    } catch (e) {
        return s.fail(error, e);
    }
});

// *keys: the store's keys, each as its length in 8 hex digits and its bytes.
EM_JS(int, fizz_store_keys, (const char* space, char** keys, int* length, char** error), {
    var s = Module.fizzStore;
    try {
        var prefix = UTF8ToString(space) + ":";
        var area = s.area(UTF8ToString(space));
        var names = area.keys ? area.keys() : Object.keys(area);
        var all = "";
        for (var i = 0; i < names.length; ++i) {
            if (!names[i].startsWith(prefix)) continue;
            var k = names[i].substring(prefix.length);
            all += ("0000000" + k.length.toString(16)).slice(-8) + k;
        }
        HEAPU32[keys >> 2] = s.bytes(all);
        HEAP32[length >> 2] = all.length;
        return 0;
    } catch (e) {
        return s.fail(error, e);
    }
});

int g_memoryStores = 0;

struct Owned {
    char* p = nullptr;
    ~Owned() { std::free(p); }
};

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& path, std::chrono::milliseconds) {
    fizz_store_init();
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    Owned error;
    if (fizz_store_open(absolute.c_str(), 0, &error.p) != 0)
        throw StorageException("Cannot open the key-value store \"" + absolute +
                               "\": the browser keeps no storage for this page (" + error.p + ")");
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(absolute, nullptr));
    store->space_ = absolute;
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    fizz_store_init();
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(":memory:", nullptr));
    store->space_ = ":memory:" + std::to_string(++g_memoryStores);
    Owned error;
    fizz_store_open(store->space_.c_str(), 1, &error.p);
    return store;
}

KeyValueStore::KeyValueStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

KeyValueStore::~KeyValueStore() {
    if (path_ == ":memory:") fizz_store_close(space_.c_str());
}

void KeyValueStore::Fail(std::string_view action, std::string_view key) const {
    throw StorageException("Cannot " + std::string(action) + " \"" + std::string(key) + "\" in the key-value store \"" +
                           path_ + "\"");
}

namespace {
[[noreturn]] void FailWith(const std::string& path, std::string_view action, std::string_view key, const char* why) {
    throw StorageException("Cannot " + std::string(action) + " \"" + std::string(key) + "\" in the key-value store \"" +
                           path + "\": " + (why ? why : "the browser refused"));
}
}  // namespace

std::string KeyValueStore::GetString(std::string_view key) const {
    Owned value, error;
    int length = 0;
    if (fizz_store_get(space_.c_str(), key.data(), static_cast<int>(key.size()), &value.p, &length, &error.p) != 0)
        FailWith(path_, "read", key, error.p);
    return value.p ? std::string(value.p, static_cast<std::size_t>(length)) : std::string();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Owned error;
    if (fizz_store_set(space_.c_str(), key.data(), static_cast<int>(key.size()), value.data(),
                       static_cast<int>(value.size()), &error.p) != 0)
        FailWith(path_, "write", key, error.p);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    Owned value, error;
    int length = 0;
    if (fizz_store_get(space_.c_str(), key.data(), static_cast<int>(key.size()), &value.p, &length, &error.p) != 0)
        FailWith(path_, "read", key, error.p);
    return value.p != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    Owned error;
    if (fizz_store_delete(space_.c_str(), key.data(), static_cast<int>(key.size()), &error.p) != 0)
        FailWith(path_, "delete", key, error.p);
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::Entries() const {
    Owned keys, error;
    int length = 0;
    if (fizz_store_keys(space_.c_str(), &keys.p, &length, &error.p) != 0) FailWith(path_, "list", "every key", error.p);
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string all(keys.p, static_cast<std::size_t>(length));
    for (std::size_t at = 0; at + 8 <= all.size();) {
        const auto n = static_cast<std::size_t>(std::stoul(all.substr(at, 8), nullptr, 16));
        std::string key = all.substr(at + 8, n);
        at += 8 + n;
        entries.emplace_back(key, GetString(key));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace engine
