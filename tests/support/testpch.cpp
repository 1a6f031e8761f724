// Carries the precompiled header that every test binary reuses; it runs no test.
int main()
{
    return 0;
}
