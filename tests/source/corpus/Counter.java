/** A counter that runs on a thread; a class in the default package with an interface list. */
public class Counter extends Object implements Runnable, Cloneable
{
    private int count;
    private final String name;

    public Counter (String name)
    {
        this.name = name;
        count = 0;
    }

    public void run()
    {
        count++;
    }

    public synchronized int Get()
    {
        return count;
    }

    public static void main (String[] args) throws Exception
    {
        Counter c = new Counter ("main");
        c.run();
        System.out.println (c.Get());
    }

    private void Reset (int to)
    {
        int local = to;
        count = local;
    }

    public String toString()
    {
        return name + ": " + count;
    }
}
