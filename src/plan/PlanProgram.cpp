#include "plan/Commands.h"

#include "core/common/BuildInfo.h"
#include "core/platform/Platform.h"
#include "plan/PlanOptions.h"
#include "plan/PlanOutput.h"
#include "plan/PlanProgress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

void RunHelperProgram(const char* name, char** argv)
{
    const std::string helper = ProgramFolder() + "/" + name;
    execv(helper.c_str(), argv);
    throw DataError{"cannot run " + helper + ": " + ErrorText(errno)};
}

int RunProgram(int argc, char** argv, const char* usage, const std::vector<Command>& commands)
{
    // Output past the file-size limit is lost output like any other: it
    // must end in one line and exit 1, not in a kill half-way.
    IgnoreFileSizeLimitSignal();
    const std::string name = argc > 1 ? argv[1] : "";
    bool help = name == "help", version = false;
    for (int i = 1; i < argc; ++i) {
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        version = version || std::strcmp(argv[i], "--version") == 0;
    }
    try {
        int code = 0;
        if (help) {
            WriteOutput(usage);
        } else if (version) {
            WriteOutput(VersionText("tylo-plan"));
        } else {
            const Command* command = nullptr;
            std::string names;
            for (std::size_t i = 0; i < commands.size(); ++i) {
                if (name == commands[i].name)
                    command = &commands[i];
                names += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + std::string(commands[i].name);
            }
            if (!command)
                Fail(name.empty() ? "missing command (" + names + "); --help shows the usage"
                                  : "unknown command \"" + name + "\"; --help shows the usage");
            code = command->run(argc, argv);
        }
        FinishOutput();
        return code;
    } catch (const Interrupted&) {
        EndByInterrupt();
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitUsage;
    } catch (const DataError& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.message.c_str());
        return kExitDataError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tylo-plan: %s\n", e.what());
        return kExitDataError;
    }
}
