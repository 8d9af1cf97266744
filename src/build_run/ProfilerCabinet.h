#pragma once

#include "core/GlobalsClient.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"

/**
    A cabinet of a profile client: it admits only the store modules of the manufacturers that the
    logged-in developer may publish for, so that a profile measures the developer's own modules.
*/
class CProfilerCabinet : public Cabinet
{
public:
    CProfilerCabinet (KorvaleObjects* objects, int width, CGlobalsServer* server);

    bool CanLoadModule (const TCatItem& item) const override;

private:
    CGlobalsServer* globals;
};

/** The designer's test-rack manager: in a profile client every cabinet it makes is a profiler cabinet. */
class CModuleDesignerCabinetManager : public CabinetMgr, public CGlobalsClient
{
public:
    CModuleDesignerCabinetManager (KorvaleObjects* objects, CGlobalsServer* server);

    Cabinet* CreateNewCabinet (KorvaleObjects* objectsToUse, int width) override;
};
