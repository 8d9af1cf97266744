package korvale.core;

/**
 * Loads the classes of module packages. The host holds each class file's bytes and hands
 * them out once through the native GetClassData; a class it does not hold is not found here
 * (the parent, which holds korvale.jar and the Java platform, is always asked first).
 */
public final class KorvaleClassLoader extends ClassLoader
{
    static
    {
        registerAsParallelCapable();
    }

    /** Address of the host's class-byte service; 0 once the host has let it go. */
    private long korvaleEngine;

    /** When set, only the classes brought by this module class are served. */
    public String korvaleClassLoaderParentModule;

    public KorvaleClassLoader(long engine)
    {
        super(KorvaleClassLoader.class.getClassLoader());
        korvaleEngine = engine;
    }

    @Override
    protected Class<?> findClass(String name) throws ClassNotFoundException
    {
        byte[] data = GetClassData(name);

        if (data == null || data.length == 0)
            throw new ClassNotFoundException(name);

        return defineClass(name, data, 0, data.length);
    }

    private native byte[] GetClassData(String name);
}
