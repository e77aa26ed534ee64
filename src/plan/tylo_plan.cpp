// tylo-plan: the field, the recommended mounting and the signal at survey
// sites, from the command line.
#include <cstdio>

int main()
{
    std::fputs("tylo-plan: not built yet\n", stderr);
    return 1;
}
