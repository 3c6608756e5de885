[0;1;30m                                            ___
         \    \   \      /   / ____  ____  |   |        /\   _   _
          \    \   \    /   / /    \|  _ \ |   |       /  \  |\  |\
[0m           \    \   \  /   /  | ¬  || |_) )|   |      / /\ \ | \ | |
           /     \   \/   /   |    ||  _ / |   |___  / /__\ \|  \| |
          /       \      /    |    || | \ \|       | |  __  || |\  |
[0;1m         /         \    /     \____/|_| \_\|_______| |_|  |_||_| \_|
[0;1m                    \  /              [0mApplication Generator
[0;1m                     \/                 [0;1;30mby Pellik(vorlan)
[1;37m
User Shit
Handle: Pellik
RealName: 
Age: 
Gender: 
Phone #: 
Year: 
Location: 
E-Mail Address: pellik@vorlan.org

Computer Shit
Type of Computer: 
Total HD Space: 
Monitor Size: 
Pheriphals: 
Modem: 

Ansi App
Number of Ansi's Made: 
Length per Ansi: 
Does Aski? : No!
Gets Ideas Easily: 
[0m
