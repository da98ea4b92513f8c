#include <cstdio>

int main() {
    std::puts("Fizz: the platform core is built; the game itself is not playable yet.");
    return 0;
}
