// The program of each floor's link check: the floor's objects are linked whole beside it, so
// every symbol they use must come from that floor or the ones below it.
int main() {
    return 0;
}
